#pragma once

#include "common/Exceptions.h"
#include "common/qnBitsMngr.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "vcl/WidgetTestSupport.h"

#include <QString>

#include <gtest/gtest.h>


// Stands in for the server's form table: one known form key with its objects.
class FakeFormServices : public IFormServices
{
public:
    int GetFrmID(const QString& FormKey) override
    {
        ++frmIdCalls;
        if (!failure.isEmpty())
            throw Exception(failure);
        return FormKey == knownKey ? 7 : -1;
    }
    TFormObjects ReadFormObjects(int) override { return objects; }
    bool FormHasHelp(int) override { return hasHelp; }
    void ShowFormHelp(int FrmId) override { shownHelpFor = FrmId; }

    QString knownKey;
    QString failure;
    TFormObjects objects;
    bool hasHelp = false;
    int shownHelpFor = 0;
    int frmIdCalls = 0;
};

// The stored bytes of a group set holding the groups given.
inline Variant StoredGroups(std::initializer_list<int> groups)
{
    TGroupSet set{};
    for (int group : groups)
        ActivateBit(group, set);
    return Variant(QByteArray(reinterpret_cast<const char*>(set.data()), int(set.size())));
}

// Installs the fake services and a session user in the groups given.
class FormServicesFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = SetFormServices(&services);
        m_previousGroups = UserSession().Grupos;
        setUserGroups({3, 4});
    }
    void TearDown() override
    {
        SetFormServices(m_previous);
        UserSession().Grupos = m_previousGroups;
    }

    void setUserGroups(std::initializer_list<int> groups)
    {
        UserSession().Grupos = {};
        for (int group : groups)
            ActivateBit(group, UserSession().Grupos);
    }

    FakeFormServices services;
    RecordingMessageBoxes boxes;

private:
    IFormServices* m_previous = nullptr;
    TGroupSet m_previousGroups{};
};
