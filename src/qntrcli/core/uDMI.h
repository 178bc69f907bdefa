#pragma once

#include <QIcon>
#include <QObject>

class TImageList;
class TOpenPictureDialog;

// The shared picture lists that windows, menus, tool bars and the text editor
// point at by index (the indexes are named in DMIImages.h), and the picture
// file dialog. One instance, owned by the application object.
class TDMI : public QObject
{
    Q_OBJECT

public:
    explicit TDMI(QObject* owner = nullptr);

    // Small pictures of the record actions (insert, edit, delete, undo...).
    TImageList* ilDataSet = nullptr;
    // Pictures of the main menu and its actions.
    TImageList* ilMenu = nullptr;
    // Pictures of the dialogs' buttons.
    TImageList* iDataBase = nullptr;
    // 24 x 24 pictures of the main window's tool bars.
    TImageList* ilToolBar = nullptr;
    // 24 x 24 pictures of the rich-text editor's tool bar.
    TImageList* ilTextEditor = nullptr;
    TOpenPictureDialog* iPictureDialog = nullptr;
    // The program's own icon, for its windows and the desktop.
    QIcon ProgramIcon;
};

// The single instance, made on first use and owned by the application object
// (which must exist).
TDMI& DMI();
