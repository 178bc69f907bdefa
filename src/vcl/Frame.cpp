/*
 * Passes the parent to QWidget; the registry member initialises itself.
 */
#include "vcl/Frame.h"

TFrame::TFrame(QWidget* parent)
    : QWidget(parent)
{
}

#include "moc_Frame.cpp"
