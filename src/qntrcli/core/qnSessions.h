#pragma once

#include "common/DateTime.h"
#include "common/Variant.h"
#include "common/qnBitsMngr.h"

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

    // Fills the fields the server's login reply carries: nine items read by
    // position. A reply of another shape raises and changes nothing.
    void LoadSession(const Variant& Reply);
    // Today until a date source is set; after login, the server's date.
    TDateTime GetWorkDate();
    bool InGroup(int Group) const;
    // Group 1: form permissions, scripts, stored queries, system parameters.
    bool IsSysAdmin() const { return InGroup(1); }
    // Group 2: user administration.
    bool IsUserAdmin() const { return InGroup(2); }
    // Group 8: annulments and removal of generated entries.
    bool CanAnnul() const { return InGroup(8); }
};

// The four strings in field order, as the login call sends them.
void PackLoginInfo(const TLoginInfo& Info, Variant& Value);

TUserSession& UserSession();
