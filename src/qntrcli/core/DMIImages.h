#pragma once

// The picture indexes of TDMI's lists. Windows, forms and stored menu rows
// name pictures by these numbers, so an index never changes meaning: new
// pictures are only appended.
namespace DMIImages {

// ilDataSet: the record actions of browsers and data frames.
enum DataSetImage : int {
    dsInsert = 0,
    dsEdit = 1,
    dsDelete = 2,
    dsRefresh = 3,
    dsView = 4,
    dsSave = 5,
    dsCancel = 6,
    dsPrint = 7,
    dsFind = 8,
    dsFilter = 9,
    dsMoveUp = 10,
    dsMoveDown = 11,
    dsOk = 12,
    dsExport = 13,
    dsUndo = 14,
    DataSetImageCount
};

// ilMenu, iDataBase and ilToolBar share this catalogue at the start of each
// list; the menu rows' IMG_IDX and the dialogs' buttons point into it.
enum GeneralImage : int {
    giInsert = 0,
    giEdit = 1,
    giDelete = 2,
    giRefresh = 3,
    giView = 4,
    giSave = 5,
    giCancel = 6,
    giPrint = 7,
    giFind = 8,
    giFilter = 9,
    giMoveUp = 10,
    giMoveDown = 11,
    giOk = 12,
    giExport = 13,
    giUndo = 14,
    giFolder = 15,
    giDocument = 16,
    giUser = 17,
    giUsers = 18,
    giKey = 19,
    giLock = 20,
    giPrinter = 21,
    giComputer = 22,
    giMoney = 23,
    giCashBox = 24,
    giBank = 25,
    giCard = 26,
    giChart = 27,
    giCalendar = 28,
    giClock = 29,
    giTruck = 30,
    giBox = 31,
    giBook = 32,
    giMail = 33,
    giGear = 34,
    giExit = 35,
    giInfo = 36,
    GeneralImageCount
};

// iDataBase: after the general catalogue.
enum DataBaseImage : int {
    dbHelpLink = 37, // the web link of the quick help
    DataBaseImageCount
};

// ilMenu: after the general catalogue, the vouchers the menu and its tool
// bars issue.
enum MenuImage : int {
    miInvoice = 37,
    miReceipt = 38,
    miFiscalReceipt = 39,
    miDebitNote = 40,
    miCreditNote = 41,
    miCheque = 42,
    miCashIn = 43,
    miCashOut = 44,
    miPaymentOrder = 45,
    miDeliveryNote = 46,
    MenuImageCount
};
static_assert(int(miInvoice) == int(GeneralImageCount));

// ilTextEditor: the rich-text editor's tool bar.
enum TextEditorImage : int {
    teBold = 0,
    teItalic = 1,
    teUnderline = 2,
    teAlignLeft = 3,
    teAlignCenter = 4,
    teAlignRight = 5,
    teLowercase = 6,
    teUppercase = 7,
    teColor = 8,
    teCut = 9,
    teCopy = 10,
    tePaste = 11,
    teUndo = 12,
    teFont = 13,
    teStrikeOut = 14,
    teBullets = 15,
    teJustify = 16,
    teRedo = 17,
    teNumbering = 18,
    TextEditorImageCount
};

} // namespace DMIImages
