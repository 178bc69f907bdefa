#pragma once

#include <QtGlobal>

// The states, kinds and options a dataset and its fields share with the code
// that uses them; the values keep the platform's names.

enum TDataSetState : quint8 {
    dsInactive,
    dsBrowse,
    dsEdit,
    dsInsert,
    dsCalcFields,   // computing the calculated fields of a row
    dsInternalCalc, // computing the stored (internal) calculated fields of a row
    dsFilter,       // deciding whether a row passes OnFilterRecord
    dsOpening,
};

enum TFieldKind : quint8 {
    fkData,
    fkCalculated,   // computed on every pass, never stored
    fkInternalCalc, // computed when a row is fetched and when it is posted, stored with the row
    fkAggregate,    // a maintained aggregate over the rows of the dataset
};

enum TProviderFlag : quint8 {
    pfInUpdate = 0x01,
    pfInWhere = 0x02,
    pfInKey = 0x04,
    pfHidden = 0x08,
};
using TProviderFlags = quint8;

enum TUpdateStatus : quint8 { usUnmodified, usModified, usInserted, usDeleted };

enum TUpdateKind : quint8 { ukModify, ukInsert, ukDelete };

enum TReconcileAction : quint8 { raSkip, raAbort, raMerge, raCorrect, raCancel, raRefresh };

enum TLocateOption : quint8 {
    loCaseInsensitive = 0x01,
    loPartialKey = 0x02,
};
using TLocateOptions = quint8;

enum TFilterOption : quint8 {
    foCaseInsensitive = 0x01,
    foNoPartialCompare = 0x02,
};
using TFilterOptions = quint8;

enum TIndexOption : quint8 {
    ixPrimary = 0x01,
    ixUnique = 0x02,
    ixDescending = 0x04,
    ixCaseInsensitive = 0x08,
};
using TIndexOptions = quint8;

// What a data link hears from its dataset.
enum class TDataEvent : quint8 {
    FieldChange,
    RecordChange,
    DataSetChange,
    DataSetScroll,
    LayoutChange,
    UpdateRecord,
    UpdateState,
    CheckBrowseMode,
};
