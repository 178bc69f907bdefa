#pragma once

#include "qntrcli/core/uBaseDialog.h"

class QLabel;
class QWidget;
class TAction;
class TButton;
class TClientDataSet;
class TDataSource;
class TDBRichEdit;

// The quick help of a window (F1): the stored help text of its form row and,
// when the row has one, a button to the web page with more.
class TdlgFrmHelpContext : public TBaseDialog
{
    Q_OBJECT

public:
    // formRow: the open form row, with FRM_HELP and FRM_HELP_URL.
    TdlgFrmHelpContext(QWidget* owner, TClientDataSet* formRow);

    TAction* acHelpLink() const { return m_acHelpLink; }
    TButton* btnLinkWeb() const { return m_btnLinkWeb; }
    TDBRichEdit* reFormHelp() const { return m_reFormHelp; }

protected:
    void FormCreate() override;

private:
    QString helpUrl() const;
    void openHelpLink();

    TClientDataSet* m_formRow;
    TDataSource* m_dsForm = nullptr;
    TAction* m_acHelpLink = nullptr;
    QWidget* m_pnlLeft = nullptr;
    QLabel* m_imgHelp = nullptr;
    TButton* m_btnLinkWeb = nullptr;
    QWidget* m_pnlBody = nullptr;
    TDBRichEdit* m_reFormHelp = nullptr;
};

// Only web pages (http and https) open: the address comes from the server
// and must never start a local program or another handler.
bool IsOpenableHelpUrl(const QString& url);
// Opens the help page; any other address is refused with a Spanish error.
void OpenHelpUrl(const QString& url);
