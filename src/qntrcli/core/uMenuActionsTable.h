#pragma once

#include <span>

// How a main-menu action opens its window, or that it runs a handler of its own.
enum class TMenuWay : unsigned char {
    // Nothing to run: the action shows disabled.
    None,
    // A handler of its own: the main window's, the core's, or one that the
    // library owning it binds by the action's name.
    Own,
    // The browser window, one instance per class.
    Browser,
    // The dialog run without parameters.
    Dialog,
    // The record dialog in insert mode, without continued insertion: [1, 0].
    Insert,
    // The record dialog in no mode: [0, 0].
    NoMode,
    // The voucher dialog's new voucher: [1, continue inserting, PRC_ID, extras].
    Voucher,
};

// What a voucher class takes after the process number.
enum class TVoucherExtra : unsigned char {
    None,
    // -1: no account chosen yet.
    NoAccount,
    // 2, -1: entered by hand, so no origin kind's id.
    ManualPayment,
    // The legalisation article assigned to the process and the holder
    // category's plan, both read when the action runs.
    LegalArticle,
};

// A business action of the main menu as designed: its category, designed
// caption and what it does. The menu row that names it gives its visible
// text, hint, shortcut, picture and state at run time.
struct TMenuActionDef
{
    const char16_t* Name;
    const char16_t* Category;
    // The designed caption; nullptr when it is the action's own name.
    const char16_t* Caption = nullptr;
    TMenuWay Way = TMenuWay::None;
    // The window's class name, registered by the library that builds it.
    const char16_t* Class = nullptr;
    // The subsystem that owns the window or the handler (1 the client core).
    int Subsystem = 0;
    int PrcId = 0;
    TVoucherExtra Extra = TVoucherExtra::None;
    bool ContinueInsert = true;
};

// Every business action, in the designed order (the "Window" ones are the
// main window's own).
std::span<const TMenuActionDef> MenuActionDefs();
// The client library of a subsystem, as the source tree names it ("persons").
const char* SubsystemLibrary(int Subsystem);
