#pragma once

#include "vcl/Application.h"
#include "vcl/Form.h"
#include "qntrcli/core/BrowserDefaults.h"
#include "qntrcli/core/uCustomWinForm.h"

#include <QMdiArea>
#include <QTemporaryDir>
#include <QVBoxLayout>

// The application's main form for window tests: an MDI area where browsers open.
inline TFormPtr<TForm> CreateTestMainForm(int width = 1000, int height = 700)
{
    TFormPtr<TForm> mainForm = CreateUnownedForm<TForm>();
    auto* area = new QMdiArea(mainForm.get());
    (new QVBoxLayout(mainForm.get()))->addWidget(area);
    mainForm->SetMdiArea(area);
    TApplication::Instance()->SetMainForm(mainForm.get());
    mainForm->resize(width, height);
    mainForm->show();
    return mainForm;
}

// The user's grids folder pointed at a temporary folder while this lives; the
// windows that save layouts into it must close first.
class TemporaryGridsFolder
{
public:
    TemporaryGridsFolder()
        : m_saved(GridsFolder())
    {
        GridsFolder() = m_dir.path() + QLatin1Char('/');
    }
    ~TemporaryGridsFolder() { GridsFolder() = m_saved; }
    TemporaryGridsFolder(const TemporaryGridsFolder&) = delete;
    TemporaryGridsFolder& operator=(const TemporaryGridsFolder&) = delete;

private:
    QTemporaryDir m_dir;
    QString m_saved;
};
