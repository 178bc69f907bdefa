#pragma once

#include "DateTime.h"
#include "qnBitsMngr.h"

#include <QString>

#include <functional>

// What the client tells the server about itself at login.
struct TLoginInfo
{
    QString AppVersion;
    QString MidasVersion;
    QString ComputerName;
    QString LocalIP;
};

// The session the server opened at login. One instance lives for the whole
// run (UserSession); a new login overwrites every field.
struct TUserSession
{
    using GetDateEvent = std::function<void(TUserSession& Sender, TDateTime& Date)>;

    int UsrID = 0;
    QString UsrName;
    QString ProfileDir;
    // Sent with every request.
    QString SID;
    TGroupSet Grupos{};
    TDateTime WorkDate;
    TLoginInfo LoginInfo;
    GetDateEvent OnGetDate;
    QString AppCaption;
    TDateTime ExtraDate;
    bool AlertsEnabled = false;
    // 0 or less: no idle lock.
    int IdleSeconds = 0;
};

TUserSession& UserSession();
