#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class Database;

// The main menu of a new database: a submenu per area with its actions and
// separators, and a permission row for every entry: groups 1 and 2 reach
// everything, the cashiers (group 3) their daily work with clients, members,
// receipts and the cash desk. The "Ventanas" list is not a row: the main
// window appends it with its window actions.
void InsertDemoMenu(Database& database);

// Entries whose captions gained their keyboard letter after databases were
// made without it: action name and present caption. Their old caption is the
// present one without the "&".
QList<QPair<QString, QString>> DemoMenuLetterCaptions();

// Entries of the General menu whose keyboard letters changed after databases
// were made, so that the persons' windows and the rates have one: the action
// name, the caption it was made with and the present one.
struct MenuCaptionChange
{
    QString action;
    QString before;
    QString after;
};
QList<MenuCaptionChange> DemoMenuGeneralLetterChanges();

// The same for the Accounting menu, so that the purchases book has a letter.
QList<MenuCaptionChange> DemoMenuAccountingLetterChanges();

// Permission rows that reach the annulment group since the supervisor of the
// demo rejects in the approval trays: the menu id, the object name, and the
// group set as the row was made and as it is now.
struct MenuPermissionChange
{
    int menuId = 0;
    QString objectName;
    QByteArray before;
    QByteArray after;
};
QList<MenuPermissionChange> DemoMenuAnnulmentReachChanges();
