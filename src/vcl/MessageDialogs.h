#pragma once

#include <QString>

// The program's message boxes. Each returns the box's modal result; with
// abortAfter the current operation then ends silently (after the clerk has
// read why).
int MsgInfo(const QString& text, bool abortAfter = false);
int MsgWarning(const QString& text, bool abortAfter = false);
int MsgError(const QString& text, bool abortAfter = false);
// Yes/no questions: mrYes or mrNo.
int AskWarning(const QString& text);
// The same warning with No as the answer Enter gives.
int AskWarningDefaultNo(const QString& text);
int AskConfirm(const QString& text);
