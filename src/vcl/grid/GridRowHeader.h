#pragma once

#include <QHeaderView>

// The grid's row indicator. Its rows are all alike while none carries a
// detail mark, so its size is measured on one of them: a post to a long
// dataset then costs what it costs on a short one (the header otherwise
// measures up to 200 rows whenever rows are added or removed).
class GridRowHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit GridRowHeader(QWidget* parent);

    QSize sizeHint() const override;
};
