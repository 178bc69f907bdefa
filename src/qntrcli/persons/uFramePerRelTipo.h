#pragma once

#include "qntrcli/core/uFrameTreeList.h"

class QWidget;
class TDataSource;
class TFBClientDataSet;

// The relation types as a tree ("Relación"), the drop-down of the related
// person dialog's relation box.
class TfrmPerRelTipo : public TfrmTreeList
{
    Q_OBJECT

public:
    explicit TfrmPerRelTipo(QWidget* AOwner = nullptr);

    TFBClientDataSet* const tbPerRelTipo;
    TDataSource* const dsPerRelTipo;

    void OpenData() override;
    void CloseData() override;
};
