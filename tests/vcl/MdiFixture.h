#pragma once

#include "vcl/Actions.h"
#include "vcl/Application.h"
#include "vcl/Form.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// A main form with an MDI area and two browser children, each with an edit
// to hold the focus; the main form is the application's for the test's length.
class MdiFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        mainForm = CreateUnownedForm<TForm>();
        mainForm->SetName(QStringLiteral("frmMain"));
        auto* layout = new QVBoxLayout(mainForm.get());
        menuBar = new QMenuBar(mainForm.get());
        layout->setMenuBar(menuBar);
        area = new QMdiArea(mainForm.get());
        layout->addWidget(area);
        mainForm->SetMdiArea(area);
        TApplication::Instance()->SetMainForm(mainForm.get());
        mainForm->resize(800, 600);
        mainForm->show();
        first = addChild(QStringLiteral("wndClientes"));
        second = addChild(QStringLiteral("wndSocios"));
    }

    void TearDown() override { TApplication::Instance()->SetMainForm(nullptr); }

    TForm* addChild(const QString& name)
    {
        auto* child = CreateForm<TForm>(mainForm.get());
        child->SetName(name);
        auto* edit = child->CreateComponent<QLineEdit>(QStringLiteral("edBuscar"), child);
        (new QVBoxLayout(child))->addWidget(edit);
        child->ShowAsMDIChild(mainForm.get());
        return child;
    }

    // Activates the child and puts the focus in its edit.
    void focusChild(TForm* child)
    {
        QApplication::setActiveWindow(mainForm.get());
        area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(child->parentWidget()));
        static_cast<QWidget*>(child->FindComponent(QStringLiteral("edBuscar")))->setFocus();
    }

    TFormPtr<TForm> mainForm;
    QMenuBar* menuBar = nullptr;
    QMdiArea* area = nullptr;
    TForm* first = nullptr;
    TForm* second = nullptr;
};
