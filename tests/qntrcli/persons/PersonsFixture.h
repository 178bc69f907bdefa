#pragma once

#include "qntrcli/core/SessionFixture.h"
#include "qntrcli/core/TestMainForm.h"
#include "server/Database.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/PersonsMenuActions.h"
#include "vcl/Application.h"

#include <memory>
#include <optional>

// The admin logged in on the in-process server with the data modules the
// persons windows use, a main window with an MDI area, the persons library's
// services lent to the core, and recorded message boxes.
class PersonsFixture : public SessionFixture
{
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        ASSERT_TRUE(md->Login(QString::fromUtf16(DemoAdminUser), AdminPassword));
        mdg.reset(CreateDataModule<TMDG>(nullptr));
        mdl.reset(CreateDataModule<TMDL>(nullptr));
        mdo.reset(CreateDataModule<TMDO>(nullptr));
        mdp.reset(CreateDataModule<TMDP>(nullptr));
        mda.reset(CreateDataModule<TMDA>(nullptr));
        md->SetSessionOnModules();
        RegisterPersonsServices();
        mainForm = CreateTestMainForm();
        grids.emplace();
    }
    void TearDown() override
    {
        // Open browsers save their layouts into the grids folder as they close.
        mainForm.reset();
        TApplication::Instance()->SetMainForm(nullptr);
        grids.reset();
        mda.reset();
        mdp.reset();
        mdo.reset();
        mdl.reset();
        mdg.reset();
        SessionFixture::TearDown();
    }

    // Straight on the server's database.
    void exec(const QString& sql, const QVariantList& binds = {}) const
    {
        Database database(DatabaseSettings::sqlite(databaseFile()));
        database.exec(sql, binds);
    }
    QVariant stored(const QString& sql, const QVariantList& binds = {}) const
    {
        Database database(DatabaseSettings::sqlite(databaseFile()));
        return database.scalar(sql, binds);
    }

    std::unique_ptr<TMDG> mdg;
    std::unique_ptr<TMDL> mdl;
    std::unique_ptr<TMDO> mdo;
    std::unique_ptr<TMDP> mdp;
    std::unique_ptr<TMDA> mda;
    TFormPtr<TForm> mainForm;
    std::optional<TemporaryGridsFolder> grids;
    RecordingMessageBoxes boxes;
};
