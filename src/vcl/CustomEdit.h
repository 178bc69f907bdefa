#pragma once

class TFieldDataLink;

// What the permission and required-object walks ask of any editor, whatever
// Qt widget it is built on.
class TCustomEdit
{
public:
    virtual ~TCustomEdit() = default;

    // The editor's field binding; nullptr for an editor bound to no field.
    virtual TFieldDataLink* DataBinding() { return nullptr; }
    // Read-only as the program set it; a bound editor is also locked while its
    // field cannot be changed.
    virtual bool ReadOnly() const = 0;
    virtual void SetReadOnly(bool readOnly) = 0;
};
