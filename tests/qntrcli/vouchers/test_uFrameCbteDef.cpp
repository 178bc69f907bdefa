#include "qntrcli/vouchers/uFrameCbteDef.h"

#include "VoucherEngineFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uStyles.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/grid/GridStyles.h"
#include "vcl/grid/GridTableView.h"

#include <memory>

namespace FrameCbteDefTests {

constexpr int Process = 39;

class FrameCbteDefTest : public VoucherEngineFixture
{
protected:
    void allow(std::initializer_list<int> definitions)
    {
        for (int definition : definitions)
            exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) VALUES (?, 14, ?)"_qs,
                 {Process, definition});
    }
    static QList<int> marked(TfrmCbteDef& frame)
    {
        QList<int> ids;
        const Variant selected = frame.GetSelectedIds();
        if (selected.isArray())
            for (const Variant& id : selected.array())
                ids.append(id.toInt());
        return ids;
    }
    int definitions() const { return scalar(u"SELECT COUNT(*) FROM CBTE_DEF"_qs).toInt(); }
};

// A process the server keeps no list for leaves the frame closed; with its
// list, every definition shows and the allowed ones come marked, or only
// those with OnlyPrcDefs.
TEST_F(FrameCbteDefTest, AProcessMarksWhatItAllows)
{
    TfrmCbteDef frame;
    frame.OpenByPrc(Process);
    EXPECT_FALSE(frame.List().Active());
    EXPECT_TRUE(frame.GetSelectedIds().isUnassigned());

    allow({1, 4});
    frame.OpenByPrc(Process);
    ASSERT_TRUE(frame.List().Active());
    EXPECT_EQ(frame.List().RecordCount(), definitions());
    EXPECT_EQ(marked(frame), (QList<int>{1, 4}));

    TfrmCbteDef only;
    only.OnlyPrcDefs = true;
    only.OpenByPrc(Process);
    EXPECT_EQ(only.List().RecordCount(), 2);
    EXPECT_EQ(marked(only), (QList<int>{1, 4}));
}

// Two frames open together keep their own lists and marks.
TEST_F(FrameCbteDefTest, TwoFramesKeepTheirOwnMarks)
{
    TfrmCbteDef first;
    TfrmCbteDef second;
    first.OpenByPrc(-1);
    second.OpenByBzoTipo(1, 1);
    ASSERT_TRUE(first.List().Locate(u"CBTEDEF_ID"_qs, 4));
    first.List().Edit();
    first.List().FieldByName(u"SELEC"_qs)->SetAsString(u"S"_qs);
    first.List().Post();
    second.SelectAll(true);
    EXPECT_EQ(marked(first), QList<int>{4});
    EXPECT_EQ(second.List().RecordCount(),
              scalar(u"SELECT COUNT(*) FROM CBTE_DEF WHERE BZO_ID = 1 AND CBTETIPO_ID = 1"_qs).toInt());
    EXPECT_EQ(marked(second).size(), second.List().RecordCount());
    EXPECT_TRUE(first.List().Active());
    EXPECT_EQ(first.List().RecordCount(), definitions());
}

// Read only, the grid is disabled and drawn with the shared disabled style;
// enabled again, it loses that style.
TEST_F(FrameCbteDefTest, ReadOnlyDrawsTheGridDisabled)
{
    TfrmCbteDef frame;
    frame.SetReadOnly(true);
    EXPECT_FALSE(frame.tvCbteDef->isEnabled());
    EXPECT_EQ(GridBackgroundStyle(*frame.tvCbteDef).background, DMStyles()->cxStyleGridDisabled.background);
    EXPECT_TRUE(GridContentStyle(*frame.tvCbteDef).italic);
    frame.SetReadOnly(false);
    EXPECT_TRUE(frame.tvCbteDef->isEnabled());
    EXPECT_FALSE(GridBackgroundStyle(*frame.tvCbteDef).background.has_value());
    EXPECT_FALSE(GridContentStyle(*frame.tvCbteDef).italic);
}

} // namespace FrameCbteDefTests
