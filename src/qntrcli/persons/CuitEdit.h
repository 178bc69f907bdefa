#pragma once

#include "vcl/FieldDataLink.h"
#include "vcl/TextEdits.h"

class QWidget;

// A CUIT bound to its field: shown with its dashes (20-12345678-6) and stored
// as the digits alone, whatever the clerk types between them.
class TDBCuitEdit : public TTextEdit
{
    Q_OBJECT

public:
    explicit TDBCuitEdit(QWidget* parent = nullptr);
    TFieldDataLink* DataBinding() override { return &m_link; }

    // The digits of a CUIT as typed or shown.
    static QString Digits(const QString& Text);

private:
    TFieldDataLink m_link{this};
};
