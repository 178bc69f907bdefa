#pragma once

#include "midas/DataLink.h"

#include <functional>

class TField;

// A data link that reports every change of its dataset (opening, closing,
// rows, values) through one call.
class GridDetailLink : public TDataLink
{
public:
    explicit GridDetailLink(std::function<void()> changed) : m_changed(std::move(changed)) {}

protected:
    void ActiveChanged() override { m_changed(); }
    void DataSetChanged() override { m_changed(); }
    void RecordChanged(TField*) override { m_changed(); }

private:
    std::function<void()> m_changed;
};
