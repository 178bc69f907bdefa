#pragma once

#include "common/Variant.h"

#include <QString>

// Options of a records request.
enum GetRecordOption : int {
    grMetaData = 1, // the packet carries its metadata
    grReset = 2,    // start again from the first row
    grXML = 4,
};

// The provider contract of an application-server module: records, apply-
// updates, parameters, data and row requests, and the module's numbered calls.
// Packets travel as Bytes variants (the binary packet form); a request's
// OwnerData goes out and comes back changed.
class IAppServer
{
public:
    virtual ~IAppServer();

    // Count: rows wanted (-1 all). RecsOut: rows sent. Returns the packet.
    // Sending as many rows as a positive count asked for tells the client
    // that more rows may remain (its HasMore); fewer rows end the paging run.
    virtual Variant AS_GetRecords(const QString& providerName, int count, int& recsOut, int options,
                                  const QString& commandText, Variant& params, Variant& ownerData) = 0;
    // Returns Null when every row was applied, else the reconcile results.
    virtual Variant AS_ApplyUpdates(const QString& providerName, const Variant& delta, int maxErrors,
                                    int& errorCount, Variant& ownerData) = 0;
    virtual Variant AS_GetParams(const QString& providerName, Variant& ownerData) = 0;
    virtual Variant AS_DataRequest(const QString& providerName, const Variant& data) = 0;
    // Row: a one-row packet with the row's values as the client holds them
    // (its key columns name it); returns a packet with the row's current values.
    virtual Variant AS_RowRequest(const QString& providerName, const Variant& row, int requestType,
                                  Variant& ownerData) = 0;
    // A numbered call of the module's dispatch interface. Arguments passed by
    // reference come back changed in args.
    virtual Variant Call(int dispId, VariantArray& args) = 0;
};
