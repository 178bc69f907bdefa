#pragma once

#include "midas/SharedConnection.h"
#include "common/qnBitsMngr.h"
#include "qntrcli/core/uSearchBrowser.h"

#include <QMap>
#include <QString>

class TAction;
class TClientDataSet;
class TDataSource;
class TFBClientDataSet;
class TNavBarGroup;
class QWidget;

// The users of the system ("Usuarios"), opened from the main menu. Users
// withdrawn by the working date are struck out; sGrupos names each user's
// groups.
class TwndUsuarios : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndUsuarios(QWidget* owner = nullptr);

    // Group rows read when the window was created.
    int GroupCount() const { return m_groupCount; }

    TFBClientDataSet* const tbUsuarios;
    TDataSource* const dsUsuarios;
    // The group rows sGrupos names.
    TFBClientDataSet* const tbGrupos;
    TAction* const acPswChange;
    TAction* const acCloneUsr;
    TNavBarGroup* nbOpciones() const { return m_nbOpciones; }

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    int currentUsrID() const;
    void declareFields();
    void addColumns();
    void usuariosCalcFields(TClientDataSet& DataSet);
    void openGroups();

    // The users module of the server, through the main data module's connection.
    TSharedConnection m_shcMDU;
    TNavBarGroup* m_nbOpciones = nullptr;
    int m_groupCount = 0;
    QMap<int, QString> m_groupNames; // by GRP_POS
};

// The names of the groups in Grupos that have a name (GroupNames by
// position), in position order, joined by "," and fitted into the 50
// characters of sGrupos: names that do not fit are left out and counted
// after dots, as ".... (n)".
QString UsuarioGruposText(const TGroupSet& Grupos, const QMap<int, QString>& GroupNames);
