#pragma once

#include "qntrcli/core/uCustomWinForm.h"

#include <functional>
#include <memory>

class QProgressBar;
class QStackedWidget;
class QVBoxLayout;
class TAction;
class TButton;
class TCustomImport;
class TLabel;

// The shape the import wizards share: a welcome page, then the page where the
// clerk chooses what to import and runs it with its progress ("%s/%s" and a
// bar); back, next, finish and cancel are idle while an import runs, and an
// error that breaks the import off is shown to the clerk.
class TCustomImportWzd : public TCustomWinForm
{
    Q_OBJECT

public:
    explicit TCustomImportWzd(QWidget* owner = nullptr);

    enum Page { pgBienvenida, pgImportar };
    int CurrentPage() const;

    TAction* const acImport;
    TAction* const acAtras;
    TAction* const acSiguiente;
    TAction* const acFinalizar;
    TAction* const acCancelar;
    TLabel* lbProgreso = nullptr;
    QProgressBar* pbProgreso = nullptr;

protected:
    // A page with its bold title and, when there is one, the explanation under it.
    QWidget* NewPage(const QString& Title, const QString& Subtitle, QVBoxLayout*& Layout);
    // Adds the welcome page, then the import page, in that order.
    void AddPage(QWidget* Page);
    // "Progreso...", the progress label and the bar, at the foot of a page.
    void AddProgress(QWidget* Page, QVBoxLayout* Layout);
    TButton* ActionButton(QWidget* Parent, TAction* Action);
    // Whether "Importar" may run now; the base adds that no import runs.
    virtual bool CanImport() const = 0;
    // Runs the importer Make builds and sets up, showing each record's
    // progress and at the end how many lines were refused and where they are
    // listed; the importer is freed whatever happens.
    void RunImport(const std::function<std::unique_ptr<TCustomImport>()>& Make);

private:
    void focusFirstField();

    QStackedWidget* m_pages = nullptr;
    bool m_importing = false;
};
