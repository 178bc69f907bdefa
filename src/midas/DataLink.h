#pragma once

#include "midas/DataSetTypes.h"

#include <QList>
#include <QObject>

#include <functional>

class TClientDataSet;
class TDataLink;
class TField;

// Connects data-aware controls to a dataset: the dataset tells its sources,
// each source tells its links. While the dataset's controls are disabled the
// events are held back and one dataset-changed goes out on enable.
class TDataSource : public QObject
{
    Q_OBJECT

public:
    using DataChangeEvent = std::function<void(TDataSource& sender, TField* field)>;
    using NotifyEvent = std::function<void(TDataSource& sender)>;

    explicit TDataSource(QObject* owner = nullptr);
    ~TDataSource() override;

    TClientDataSet* DataSet() const { return m_dataSet; }
    void SetDataSet(TClientDataSet* dataSet);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // The dataset's state, dsInactive without a dataset.
    TDataSetState State() const;

    DataChangeEvent OnDataChange;
    NotifyEvent OnStateChange;
    NotifyEvent OnUpdateData;

private:
    friend class TClientDataSet;
    friend class TDataLink;

    void dataEvent(TDataEvent event, TField* field);
    void dataSetDestroyed(TClientDataSet* dataSet);
    void notifyStateChange();

    TClientDataSet* m_dataSet = nullptr;
    QList<TDataLink*> m_links;
    bool m_enabled = true;
    bool m_wasActive = false;
    bool m_wasEditing = false;
};

// A control's end of a data source; the grid model and editors derive from it.
class TDataLink
{
public:
    TDataLink();
    virtual ~TDataLink();
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    TDataSource* DataSource() const { return m_dataSource; }
    void SetDataSource(TDataSource* source);
    TClientDataSet* DataSet() const;
    bool Active() const;
    bool Editing() const;

protected:
    friend class TDataSource;

    virtual void ActiveChanged() {}
    virtual void DataSetChanged() {}
    virtual void RecordChanged(TField* field) {}
    virtual void DataSetScrolled(int distance) {}
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void EditingChanged() {}
    // Write the control's pending edit into its field before a post.
    virtual void UpdateData() {}
    virtual void CheckBrowseMode() {}

private:
    TDataSource* m_dataSource = nullptr;
};
