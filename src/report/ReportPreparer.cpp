/*
 * Turns a report template and its datasets into pages of items placed in millimetres. The bands
 * are sorted by role and their expressions compiled; then the datasets are opened, and each master
 * band's rows are run with their groups and details. A band is first laid out against the
 * datasets' current records, with positions relative to its own top, and only then placed on a
 * page, either directly or as part of a unit collected through m_capture. Evaluation reads
 * whatever record is current, so code that moves a dataset must set the record before a band is
 * laid out. Starting a page finishes the one before it, which lets page footers see complete page
 * aggregates.
 */
#include "report/ReportPreparer.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "report/ReportBarCode.h"
#include "report/ReportDataLink.h"
#include "report/ReportErrors.h"
#include "report/ReportExpressions.h"
#include "report/ReportPainter.h"

#include <QHash>

#include <unordered_map>

namespace ReportPreparer {

// A band with its objects evaluated, not yet on a page.
struct LaidOutBand
{
    // Kept for placing: the band's kind and startNewPage are read again when it goes on a page.
    const TReportBand* band = nullptr;
    double height = 0;
    // Vertical positions count from the band's top until putOnPage shifts them; horizontal ones
    // already include the page's left margin.
    std::vector<TPreparedItem> items;
    // Page aggregates add the row's value when the row lands on its page.
    std::vector<std::pair<int, Variant>> pageValues;
};

// What compileObjects prepared for one object. The numbers index the evaluator's compiled
// expressions, and -1 means the object has none.
struct ObjectPlan
{
    TReportTextPlan text;
    int condition = -1;
    int imageField = -1;
    QImage embeddedImage;
};

// One grouping level of a data band. Levels are kept in template order, the outermost first, and a
// level without a footer leaves that pointer null.
struct GroupState
{
    const TReportBand* header = nullptr;
    const TReportBand* footer = nullptr;
    int condition = -1;
};

QString capitalized(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// Makes one report and is then spent, since run moves the result out. Its maps are keyed by the
// addresses of the template's bands and objects, so the template must stay alive and unchanged
// meanwhile.
class Preparation
{
public:
    Preparation(const TReportTemplate& report, TReportDataLinks& links, const QList<TReportVariable>& variables,
                const std::function<void(int)>& progress)
        : m_report(report), m_links(links), m_evaluator(links, variables), m_progress(progress)
    {
    }

    TPreparedReport run()
    {
        m_evaluator.SetTemplate(&m_report);
        // The order of these steps matters: compiling needs the groups found here, opening needs
        // the links the compiled expressions use, and resolving the fields comes once the datasets
        // are open.
        findBands();
        compileObjects();
        try {
            openDatasets();
            m_evaluator.ResolveFields();
            m_evaluator.EvaluateVariables();
            m_evaluator.CompileScripts();
            layOut();
        } catch (...) {
            // Datasets opened before the failure are closed too, and the original error goes on to
            // the caller.
            closeDatasets();
            throw;
        }
        closeDatasets();
        // A member is not moved by a plain return; without std::move every page would be copied.
        return std::move(m_result);
    }

private:
    // ---- structure --------------------------------------------------------

    void findBands()
    {
        // Of several titles, page headers, page footers or summaries the first one counts. Of
        // several data footers for the same band the last one does.
        for (const TReportBand& band : m_report.bands) {
            switch (band.kind) {
            case TReportBandKind::Title: if (!m_title) m_title = &band; break;
            case TReportBandKind::PageHeader: if (!m_pageHeader) m_pageHeader = &band; break;
            case TReportBandKind::PageFooter: if (!m_pageFooter) m_pageFooter = &band; break;
            case TReportBandKind::Summary: if (!m_summary) m_summary = &band; break;
            case TReportBandKind::MasterData: m_masters.push_back(&band); break;
            case TReportBandKind::DetailData: m_details[m_report.findBand(band.master)].push_back(&band); break;
            case TReportBandKind::DataFooter: m_dataFooters[m_report.findBand(band.data)] = &band; break;
            case TReportBandKind::GroupHeader: {
                GroupState group;
                group.header = &band;
                m_groups[m_report.findBand(band.data)].push_back(group);
                break;
            }
            case TReportBandKind::GroupFooter: break;
            }
        }
        // A second pass, so that a footer finds its header even when the template lists it first.
        // A group keeps the first footer that names it.
        for (const TReportBand& band : m_report.bands)
            if (band.kind == TReportBandKind::GroupFooter)
                for (auto& [data, groups] : m_groups)
                    for (GroupState& group : groups)
                        if (group.header->name.compare(band.group, Qt::CaseInsensitive) == 0 && !group.footer)
                            group.footer = &band;
    }

    void compileObjects()
    {
        for (const TReportBand& band : m_report.bands) {
            // Checked before anything is opened, because dataSetOf later dereferences the link
            // without asking.
            if (band.kind == TReportBandKind::MasterData || band.kind == TReportBandKind::DetailData) {
                if (!m_links.Find(band.link))
                    throw EReportError(QStringLiteral("%1 usa el enlace de datos «%2», que no existe.")
                                           .arg(capitalized(DescribeBand(band)), band.link));
            }
            for (const TReportObject& object : band.objects) {
                ObjectPlan plan;
                switch (object.kind) {
                case TReportObjectKind::Text:
                case TReportObjectKind::RichText:
                case TReportObjectKind::BarCode:
                    plan.text = m_evaluator.CompileText(object.text, band, &object);
                    break;
                case TReportObjectKind::Image:
                    // A field wins over an embedded image. The embedded one is decoded once here,
                    // a field's image while each band is laid out.
                    if (!object.imageField.trimmed().isEmpty()) {
                        plan.imageField = m_evaluator.CompileExpression(object.imageField, band, &object);
                    } else if (!object.image.isEmpty()) {
                        plan.embeddedImage = decodeImage(object.image, band, object);
                    }
                    break;
                default:
                    break;
                }
                if (!object.condition.trimmed().isEmpty())
                    plan.condition = m_evaluator.CompileExpression(object.condition, band, &object);
                // Each object gets a plan, even an empty one, because layOutBand looks it up with
                // at(), which throws for a missing key.
                m_plans.emplace(&object, std::move(plan));
            }
        }
        for (auto& [data, groups] : m_groups)
            for (GroupState& group : groups)
                group.condition = m_evaluator.CompileExpression(group.header->condition, *group.header, nullptr);
        // Only bands that have a condition get an entry; printedRows takes a missing entry as
        // "print all rows".
        for (const TReportBand* band : allDataBands())
            if (!band->condition.trimmed().isEmpty())
                m_rowConditions[band] = m_evaluator.CompileExpression(band->condition, *band, nullptr);
        // Sorted by the band whose rows feed them, so that runDataBand visits only its own.
        // Indexes are stored and not pointers, so they hold even if the evaluator's list is
        // reallocated.
        for (size_t i = 0; i < m_evaluator.Aggregates().size(); ++i)
            m_aggregatesOf[m_evaluator.Aggregates()[i].dataBand].push_back(int(i));
    }

    QImage decodeImage(const QByteArray& bytes, const TReportBand& band, const TReportObject& object)
    {
        QImage image;
        if (!image.loadFromData(bytes) || image.isNull())
            throw EReportError(QStringLiteral("La imagen %1 no se puede leer: no es una imagen conocida.")
                                   .arg(OfDescribed(DescribeObject(band, object))));
        return image;
    }

    // ---- datasets ---------------------------------------------------------

    void openDatasets()
    {
        // A data band's link is needed even when no expression reads it, because its rows decide
        // how often the band prints.
        QList<const TReportDataLink*> used = m_evaluator.UsedLinks();
        for (const TReportBand* band : allDataBands())
            if (const TReportDataLink* link = m_links.Find(band->link); link && !used.contains(link))
                used.append(link);
        for (const TReportDataLink* link : used) {
            // Noted before the checks and the opening, so closeDatasets covers the links handled
            // up to a failure.
            m_used.append(link);
            if (!link->DataSet)
                throw EReportError(QStringLiteral("El enlace de datos «%1» no tiene conjunto de datos.").arg(link->UserName));
            // A dataset that is already open is used as it stands.
            if (link->DataSet->Active())
                continue;
            try {
                link->DataSet->Open();
            } catch (const Exception& error) {
                throw EReportError(QStringLiteral("No se pudo abrir el enlace de datos «%1»: %2")
                                       .arg(link->UserName, error.message()));
            }
        }
    }

    void closeDatasets()
    {
        // Closing follows the link's Closes flag and not who opened the dataset: one that was open
        // before the report is closed as well when the flag is set.
        for (const TReportDataLink* link : m_used)
            if (link->Closes && link->DataSet && link->DataSet->Active()) {
                try {
                    link->DataSet->Close();
                } catch (...) {
                    // Closing never fails a report that was made.
                }
            }
    }

    std::vector<const TReportBand*> allDataBands() const
    {
        std::vector<const TReportBand*> bands;
        for (const TReportBand& band : m_report.bands)
            if (band.kind == TReportBandKind::MasterData || band.kind == TReportBandKind::DetailData)
                bands.push_back(&band);
        return bands;
    }

    // Usable only after compileObjects has checked the link and openDatasets its dataset, since
    // neither is checked here.
    TClientDataSet& dataSetOf(const TReportBand& band) { return *m_links.Find(band.link)->DataSet; }

    // ---- layout -----------------------------------------------------------

    void layOut()
    {
        // Puts the title and the page header in place, so a page exists before the first band is
        // placed.
        newPage();
        for (size_t i = 0; i < m_masters.size(); ++i) {
            const TReportBand& master = *m_masters[i];
            TClientDataSet& dataSet = dataSetOf(master);
            // Record numbers are collected first, because printing a row moves the dataset:
            // look-ahead, group keys and conditions all read other records.
            QList<int> rows;
            rows.reserve(dataSet.RecordCount());
            for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
                rows.append(dataSet.RecNo());
            runDataBand(master, printedRows(master, rows));
        }
        if (m_summary)
            place(layOutBand(*m_summary));
        // newPage finishes the earlier pages; the last one has no successor to do it.
        finishPage();
        if (m_progress)
            m_progress(100);
    }

    QString groupKey(int condition)
    {
        const Variant value = m_evaluator.Evaluate(condition);
        // Null gets a text of its own, so rows with null form one group, apart from rows with an
        // empty string.
        return value.isNull() ? QStringLiteral("\x01null") : value.toString();
    }

    // Reads the current record, so the caller must have set the row whose keys it wants.
    QStringList groupKeys(const std::vector<GroupState>& groups)
    {
        QStringList keys;
        for (const GroupState& group : groups)
            keys.append(groupKey(group.condition));
        return keys;
    }

    // The outermost level that changed. Keys (A, X) against (A, Y) give 1, so only the inner group
    // closes; equal keys give 2, the number of levels, so none does.
    static int firstDifference(const QStringList& a, const QStringList& b)
    {
        for (int i = 0; i < a.size(); ++i)
            if (i >= b.size() || a[i] != b[i])
                return i;
        return int(a.size());
    }

    // A null band or group means no filter on it: newPage passes both as null and restarts all
    // page aggregates.
    void resetAggregates(TReportAggregateScope scope, const TReportBand* dataBand, const TReportBand* group)
    {
        for (TReportAggregate& aggregate : m_evaluator.Aggregates())
            if (aggregate.scope == scope && (!dataBand || aggregate.dataBand == dataBand) &&
                (!group || aggregate.group == group))
                aggregate.Reset();
    }

    // Prints the given records of one band with their groups, details and footers. It calls itself
    // through runDetails for nested bands, and each row is handled in a fixed order: open groups,
    // feed aggregates, lay out the row, run its details, close groups.
    void runDataBand(const TReportBand& band, const QList<int>& rows)
    {
        // Without rows nothing prints, not even the band's data footer.
        if (rows.isEmpty())
            return;
        TClientDataSet& dataSet = dataSetOf(band);
        // For a detail band this happens once per master row, so its totals cover that row's
        // details only.
        resetAggregates(TReportAggregateScope::Band, &band, nullptr);
        const auto groupsFound = m_groups.find(&band);
        static const std::vector<GroupState> noGroups;
        const std::vector<GroupState>& groups = groupsFound == m_groups.end() ? noGroups : groupsFound->second;
        const auto details = m_details.find(&band);
        const auto aggregates = m_aggregatesOf.find(&band);

        QStringList keys;
        // The outermost level to open before the current row. With two levels and rows (A,X),
        // (A,Y), (B,Y), the first row opens both, the second only the inner one and the third both
        // again; a value equal to the number of levels opens none.
        int openFrom = 0;
        for (int k = 0; k < rows.size(); ++k) {
            dataSet.SetRecNo(rows[k]);
            // Only the first row reads its own keys; later rows inherit those read while looking
            // at the next row.
            if (k == 0 && !groups.empty())
                keys = groupKeys(groups);
            // Reported by master bands only, once every 64 rows: of 200 rows, k = 64 reports 32.
            // The wide type keeps k * 100 from overflowing.
            if (band.kind == TReportBandKind::MasterData && m_progress && rows.size() > 0 && k % 64 == 0)
                m_progress(int((qint64(k) * 100) / rows.size()));

            // The row's unit: the groups it opens, the row, and its details when kept together.
            std::vector<LaidOutBand>* outer = m_capture;
            std::vector<LaidOutBand> unit;
            // From here place collects bands instead of putting them on a page, so the page break
            // can be decided for all of them together.
            m_capture = &unit;
            for (size_t g = size_t(openFrom); g < groups.size(); ++g) {
                resetAggregates(TReportAggregateScope::Group, nullptr, groups[g].header);
                // The look-ahead aggregates must be reset and filled before the header is laid
                // out, since its texts are evaluated at that moment.
                addGroupAhead(dataSet, rows, k, groups, g, aggregates == m_aggregatesOf.end() ? nullptr : &aggregates->second);
                place(layOutBand(*groups[g].header));
            }
            std::vector<std::pair<int, Variant>> pageValues;
            if (aggregates != m_aggregatesOf.end())
                for (int index : aggregates->second) {
                    TReportAggregate& aggregate = m_evaluator.Aggregates()[size_t(index)];
                    // addGroupAhead has already fed these with the whole group; adding the row
                    // here would count it twice.
                    if (aggregate.lookAhead)
                        continue;
                    // An aggregate without an argument is fed 1 for each row.
                    const Variant value =
                        aggregate.argument >= 0 ? m_evaluator.Evaluate(aggregate.argument) : Variant(1);
                    // The value is read now, while the row's record is current, but only putOnPage
                    // knows which page it belongs to.
                    if (aggregate.scope == TReportAggregateScope::Page)
                        pageValues.emplace_back(index, value);
                    else
                        aggregate.Add(value);
                }
            // Counts printed rows, as the list is already filtered. It is set after the aggregates
            // are fed, so a row that shows a running total includes itself.
            m_evaluator.SetLineNumber(k + 1);
            LaidOutBand row = layOutBand(band);
            row.pageValues = std::move(pageValues);
            place(std::move(row));
            // Run while the unit is still open, so the details join their master's unit. Otherwise
            // they run further down, after the unit is placed, and may go on over later pages.
            if (band.keepTogether && details != m_details.end())
                runDetails(band, details->second);
            // Inside another unit these bands are handed to it, so a whole tree of kept-together
            // bands reaches the page as one outermost unit.
            m_capture = outer;
            if (outer)
                std::move(unit.begin(), unit.end(), std::back_inserter(*outer));
            else
                placeUnit(unit);
            if (!band.keepTogether && details != m_details.end())
                runDetails(band, details->second);
            // Details may have moved the dataset if they read the same one, and the group footers
            // must be evaluated on this row.
            dataSet.SetRecNo(rows[k]);

            // Groups close on the last row of their group, before the next row is read.
            int closeFrom = 0;
            if (!groups.empty()) {
                QStringList nextKeys;
                if (k + 1 < rows.size()) {
                    // The next row is read only for its keys. The dataset then goes back, so
                    // footers show values from the last row of their group.
                    dataSet.SetRecNo(rows[k + 1]);
                    nextKeys = groupKeys(groups);
                    dataSet.SetRecNo(rows[k]);
                    closeFrom = firstDifference(keys, nextKeys);
                }
                // Inner groups close before outer ones. After the last row closeFrom is still 0,
                // so every group closes.
                for (int g = int(groups.size()) - 1; g >= closeFrom; --g)
                    if (groups[size_t(g)].footer)
                        place(layOutBand(*groups[size_t(g)].footer));
                keys = nextKeys;
                openFrom = closeFrom;
            }
        }
        // The data footer is evaluated on the last printed row.
        dataSet.SetRecNo(rows.last());
        if (const auto footer = m_dataFooters.find(&band); footer != m_dataFooters.end())
            place(layOutBand(*footer->second));
    }

    // A group header's aggregates see the whole group before it prints: the
    // rows from the first one of the group while its keys stay the same.
    void addGroupAhead(TClientDataSet& dataSet, const QList<int>& rows, int first,
                       const std::vector<GroupState>& groups, size_t group, const std::vector<int>* aggregates)
    {
        if (!aggregates)
            return;
        std::vector<int> ahead;
        for (int index : *aggregates) {
            const TReportAggregate& aggregate = m_evaluator.Aggregates()[size_t(index)];
            if (aggregate.lookAhead && aggregate.group == groups[group].header)
                ahead.push_back(index);
        }
        if (ahead.empty())
            return;
        // Includes the outer levels: the group also ends when one of them changes, even if its own
        // key stays the same, as from (A, X) to (B, X).
        const std::vector<GroupState> opened(groups.begin(), groups.begin() + qsizetype(group) + 1);
        // Relies on the dataset standing on the group's first row, as runDataBand leaves it.
        const QStringList keys = groupKeys(opened);
        for (int k = first; k < rows.size(); ++k) {
            dataSet.SetRecNo(rows[k]);
            if (k > first && groupKeys(opened) != keys)
                break;
            for (int index : ahead) {
                TReportAggregate& aggregate = m_evaluator.Aggregates()[size_t(index)];
                aggregate.Add(aggregate.argument >= 0 ? m_evaluator.Evaluate(aggregate.argument) : Variant(1));
            }
        }
        // Back to the first row, since the header is laid out next.
        dataSet.SetRecNo(rows[first]);
    }

    // A data band with a condition prints only the rows where it holds.
    QList<int> printedRows(const TReportBand& band, const QList<int>& rows)
    {
        // Filtering comes before grouping, so groups, aggregates and line numbers see only printed
        // rows. The dataset is left on the last row tested; runDataBand sets the record itself.
        const auto condition = m_rowConditions.find(&band);
        if (condition == m_rowConditions.end())
            return rows;
        TClientDataSet& dataSet = dataSetOf(band);
        QList<int> printed;
        for (int row : rows) {
            dataSet.SetRecNo(row);
            if (ReportConditionHolds(m_evaluator.Evaluate(condition->second)))
                printed.append(row);
        }
        return printed;
    }

    void runDetails(const TReportBand& master, const std::vector<const TReportBand*>& details)
    {
        // The master's dataset must stand on the row whose details are wanted, since the key is
        // read from it.
        TClientDataSet& masterData = dataSetOf(master);
        for (const TReportBand* detail : details) {
            DetailIndex& index = detailIndex(*detail);
            QString key;
            for (const auto& [detailField, masterField] : index.keyFields) {
                TField* field = masterData.FindField(masterField);
                if (!field)
                    throw EReportError(QStringLiteral("%1 se une a su maestro por el campo «%2», que el enlace «%3» no tiene.")
                                           .arg(capitalized(DescribeBand(*detail)), masterField, master.link));
                // The separator after each value keeps keys apart: 1 and 23 do not give the same
                // key as 12 and 3. Values are compared as text, and detailIndex must build its
                // keys in exactly this way.
                key += field->Value().toString() + QChar(0x1F);
            }
            // A key that no detail row has gives an empty list, and the detail prints nothing.
            // With no key fields both sides build the same key, so each master row gets all the
            // detail's rows.
            runDataBand(*detail, printedRows(*detail, index.rows.value(key)));
        }
    }

    // A detail band's record numbers by key, in dataset order, so that a master row finds its
    // details without another pass over the data.
    struct DetailIndex
    {
        QList<std::pair<QString, QString>> keyFields; // detail field, master field
        QHash<QString, QList<int>> rows;
    };

    // The detail's rows by key, read in one pass the first time they are needed.
    DetailIndex& detailIndex(const TReportBand& detail)
    {
        auto found = m_detailIndexes.find(&detail);
        if (found != m_detailIndexes.end())
            return found->second;
        DetailIndex index;
        // Pairs are separated by semicolons, and a name without "=" serves both sides:
        // "ClientId=Id;Year" gives (ClientId, Id) and (Year, Year).
        for (const QString& pair : detail.keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList sides = pair.split(QLatin1Char('='));
            const QString detailField = sides[0].trimmed();
            const QString masterField = (sides.size() > 1 ? sides[1] : sides[0]).trimmed();
            index.keyFields.append({detailField, masterField});
        }
        TClientDataSet& dataSet = dataSetOf(detail);
        QList<TField*> fields;
        for (const auto& keyField : index.keyFields) {
            TField* field = dataSet.FindField(keyField.first);
            if (!field)
                throw EReportError(QStringLiteral("%1 se une a su maestro por el campo «%2», que el enlace «%3» no tiene.")
                                       .arg(capitalized(DescribeBand(detail)), keyField.first, detail.link));
            fields.append(field);
        }
        for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
            QString key;
            for (TField* field : fields)
                key += field->Value().toString() + QChar(0x1F);
            index.rows[key].append(dataSet.RecNo());
        }
        return m_detailIndexes.emplace(&detail, std::move(index)).first->second;
    }

    // An object's font falls back on the page's, field by field. If the page gives none either,
    // ReportQFont has its own defaults.
    TReportFont resolvedFont(const TReportFont& font) const
    {
        TReportFont resolved = font;
        if (resolved.family.isEmpty())
            resolved.family = m_report.page.fontFamily;
        if (resolved.size <= 0)
            resolved.size = m_report.page.fontSize;
        return resolved;
    }

    // Evaluates the band against the current records and returns its items unplaced, so the caller
    // must have set the record first. Sizes are settled in two steps: each object by itself, then
    // the texts that would grow with the band.
    LaidOutBand layOutBand(const TReportBand& band)
    {
        LaidOutBand out;
        out.band = &band;
        out.height = band.height;
        const double left = m_report.page.leftMargin;
        // Texts that would grow with their band, and the height they need.
        std::vector<std::pair<size_t, const TReportObject*>> growing;
        std::vector<double> neededHeights;
        for (const TReportObject& object : band.objects) {
            const ObjectPlan& plan = m_plans.at(&object);
            // A hidden object leaves no item, so it neither makes the band taller nor stops a text
            // from growing.
            if (plan.condition >= 0 && !ReportConditionHolds(m_evaluator.Evaluate(plan.condition)))
                continue;
            TPreparedItem item;
            item.rect = QRectF(left + object.left, object.top, object.width, object.height);
            item.font = resolvedFont(object.font);
            item.hAlign = object.hAlign;
            item.vAlign = object.vAlign;
            item.wordWrap = object.wordWrap;
            item.frame = object.frame;
            item.lineWidth = object.lineWidth;
            item.keepAspect = object.keepAspect;
            switch (object.kind) {
            case TReportObjectKind::Text:
                item.kind = TPreparedItem::Text;
                item.text = m_evaluator.Text(plan.text, object.format);
                if (const double needed = fitText(item, band, object); needed > 0) {
                    // The item is about to be moved into the list, so its future index is noted
                    // here rather than its address.
                    growing.emplace_back(out.items.size(), &object);
                    neededHeights.push_back(needed);
                }
                break;
            case TReportObjectKind::RichText:
                item.kind = TPreparedItem::RichText;
                item.text = m_evaluator.Text(plan.text, object.format, true);
                // Rich text grows by its own stretch alone and never below its design height.
                if (object.stretch)
                    item.rect.setHeight(std::max(object.height, ReportRichTextHeight(item.text, item.font, object.width)));
                break;
            case TReportObjectKind::Image:
                item.kind = TPreparedItem::Image;
                if (plan.imageField >= 0) {
                    const Variant value = m_evaluator.Evaluate(plan.imageField);
                    if (!value.isEmptyOrNull()) {
                        const QByteArray bytes = value.type() == VarType::Bytes ? value.toBytes() : value.toString().toUtf8();
                        // Rows that repeat the previous image's bytes reuse the decoded picture.
                        // Empty bytes leave a null image, which the painter skips.
                        if (!bytes.isEmpty())
                            item.image = bytes == m_lastImageBytes ? m_lastImage : decodeImage(bytes, band, object);
                        m_lastImageBytes = bytes;
                        m_lastImage = item.image;
                    }
                } else {
                    item.image = plan.embeddedImage;
                }
                break;
            case TReportObjectKind::Line:
                item.kind = TPreparedItem::Line;
                break;
            case TReportObjectKind::Rectangle:
                item.kind = TPreparedItem::Rectangle;
                break;
            case TReportObjectKind::BarCode:
                item.kind = TPreparedItem::BarCode;
                item.text = m_evaluator.Text(plan.text, object.format);
                item.bars = EncodeReportBarCode(object.barCode, item.text, DescribeObject(band, object));
                break;
            }
            out.items.push_back(std::move(item));
        }
        // Waits until all items of the band are known. Growing changes only an item's height,
        // while wouldCover reads the others' tops and sides, so the order of these texts does not
        // matter.
        for (size_t grown = 0; grown < growing.size(); ++grown) {
            const auto [index, object] = growing[grown];
            TPreparedItem& item = out.items[index];
            if (wouldCover(out.items, index, neededHeights[grown]))
                cutToBox(item, band, *object);
            else
                item.rect.setHeight(neededHeights[grown]);
        }
        // A stretching band reaches down to its lowest item but never shrinks below its design
        // height.
        if (band.stretch) {
            for (const TPreparedItem& item : out.items)
                out.height = std::max(out.height, item.rect.bottom());
        }
        return out;
    }

    // Whether the item, grown to height, would be drawn over another object
    // that lies below its box in the same band.
    static bool wouldCover(const std::vector<TPreparedItem>& items, size_t index, double height)
    {
        const QRectF& box = items[index].rect;
        for (size_t other = 0; other < items.size(); ++other) {
            const QRectF& below = items[other].rect;
            // Only what starts between the present bottom and the grown one counts. For a box from
            // 0 to 5 that needs 9, an object at 6 is in the way, one at 10 is not, and one at 3
            // already overlapped it.
            if (other == index || below.top() < box.bottom() - 1e-6 || below.top() >= box.top() + height - 1e-6)
                continue;
            if (below.left() < box.right() - 1e-6 && box.left() < below.right() - 1e-6)
                return true;
        }
        return false;
    }

    // A text is shown whole: it grows downwards where it may stretch, or
    // where its band may, unless it would then cover what lies below it in
    // the band (the band's growing texts are settled once the band is laid
    // out: this returns the height such a text needs, else 0); otherwise what
    // does not fit is cut with "…" and the author is told.
    double fitText(TPreparedItem& item, const TReportBand& band, const TReportObject& object)
    {
        if (item.text.isEmpty())
            return 0;
        // Shrinking comes first, and the rules below then work with the smaller font.
        if (object.shrink)
            shrinkToFit(item, object);
        if (!object.wordWrap) {
            // The numbers are known only at painting, so a one-line text with markers is left as
            // it is.
            if (item.text.contains(PageNumberMarker) || item.text.contains(PageCountMarker))
                return 0;
            const QString elided = ReportElidedText(item.text, item.font, object.width);
            if (elided != item.text) {
                item.text = elided;
                warnCut(band, object);
            }
            return 0;
        }
        // Only a warning: the text still goes through the height rules below.
        if (ReportTextHasWordWiderThan(item.text, item.font, object.width))
            warn(QStringLiteral("El texto %1 tiene una palabra más ancha que su recuadro: se imprime cortada.").arg(
                OfDescribed(DescribeObject(band, object))));
        const double needed = ReportTextHeight(item.text, item.font, object.width, true);
        if (needed <= object.height + 1e-6)
            return 0;
        // An object's own stretch grows at once, without looking at what lies below it.
        if (object.stretch) {
            item.rect.setHeight(needed);
            return 0;
        }
        // Page headers and footers keep the room the page reserves for them.
        if (band.stretch && band.kind != TReportBandKind::PageHeader && band.kind != TReportBandKind::PageFooter)
            return needed;
        cutToBox(item, band, object);
        return 0;
    }

    // The largest size, by half points down to six, at which the text fits
    // its box; below that it is cut as any other text.
    static void shrinkToFit(TPreparedItem& item, const TReportObject& object)
    {
        constexpr double smallest = 6;
        const auto fits = [&] {
            return object.wordWrap ? ReportTextHeight(item.text, item.font, object.width, true) <= object.height + 1e-6
                                   : ReportElidedText(item.text, item.font, object.width) == item.text;
        };
        // The last step is clamped to the limit: 7.2 goes to 6.7, 6.2 and then 6. A font that
        // starts at six points or less is left alone.
        while (item.font.size > smallest && !fits())
            item.font.size = std::max(smallest, item.font.size - 0.5);
    }

    void cutToBox(TPreparedItem& item, const TReportBand& band, const TReportObject& object)
    {
        const qsizetype fitting = ReportTextFittingLength(item.text, item.font, object.width, object.height);
        // A single line taller than its box counts as fitting, so it is neither cut nor reported.
        if (fitting < item.text.size()) {
            QString shown = item.text.left(fitting).trimmed();
            item.text = ReportElidedText(shown + QStringLiteral("…"), item.font, object.width);
            if (!item.text.endsWith(QStringLiteral("…")))
                item.text = shown + QStringLiteral("…");
            warnCut(band, object);
        }
    }

    void warnCut(const TReportBand& band, const TReportObject& object)
    {
        warn(QStringLiteral("El texto %1 no cabe en su recuadro: se imprime cortado con «…».")
                 .arg(OfDescribed(DescribeObject(band, object))));
    }
    void warn(const QString& warning)
    {
        // A text cut in many rows gives the same message each time; the author sees it once.
        if (!m_result.warnings.contains(warning))
            m_result.warnings.append(warning);
    }

    // ---- pages ------------------------------------------------------------

    double contentBottom() const
    {
        // Measured from the top of the sheet: a page 297 mm high with a bottom margin of 10 and a
        // footer of 12 ends its content at 275.
        return m_report.page.height() - m_report.page.bottomMargin - (m_pageFooter ? m_pageFooter->height : 0);
    }

    void place(LaidOutBand band)
    {
        // The band is already evaluated, so collecting it does not tie it to the dataset's record
        // any more.
        if (m_capture) {
            m_capture->push_back(std::move(band));
            return;
        }
        placeNow(band);
    }

    // A unit moves to a new page whole when it does not fit and a fresh page would hold it.
    void placeUnit(std::vector<LaidOutBand>& unit)
    {
        double total = 0;
        for (const LaidOutBand& band : unit)
            total += band.height;
        const double freshTop = freshPageTop();
        // With content from 30 to 275 and the cursor at 200, a unit of 100 mm moves to a new page.
        // One of 300 would not fit there either, so it starts here and placeNow breaks it up.
        if (m_hasContent && m_cursor + total > contentBottom() + 1e-6 && total <= contentBottom() - freshTop)
            newPage();
        for (LaidOutBand& band : unit)
            placeNow(band);
    }

    void placeNow(LaidOutBand& band)
    {
        // Without the content check, a band with startNewPage or one taller than the page would
        // leave a blank page behind it.
        if (m_hasContent && (band.band->startNewPage || m_cursor + band.height > contentBottom() + 1e-6))
            newPage();
        // A band taller than a whole page goes on over the next pages, never over the page footer.
        while (isSplittable(*band.band) && m_cursor + band.height > contentBottom() + 1e-6) {
            LaidOutBand rest = splitOff(band, contentBottom() - m_cursor);
            // An empty result means that cutting would not help, so the band goes on the page
            // whole.
            if (rest.items.empty() && rest.height <= 1e-6)
                break;
            // The rest carries no page values, so the row counts on the page where it starts.
            putOnPage(band);
            newPage();
            band = std::move(rest);
        }
        putOnPage(band);
    }

    // Splitting a page header would start a page, which lays out the header again, without end.
    static bool isSplittable(const TReportBand& band)
    {
        return band.kind != TReportBandKind::PageHeader && band.kind != TReportBandKind::PageFooter;
    }

    // Keeps in band what fits within available millimetres and returns the
    // rest, measured from its own top: texts split between their lines, other
    // objects that cross the cut move whole.
    LaidOutBand splitOff(LaidOutBand& band, double available)
    {
        LaidOutBand rest;
        rest.band = band.band;
        std::vector<TPreparedItem> kept;
        // At least the height left over, so the band's blank space is kept: 300 mm with 245
        // available leaves 55.
        double restHeight = band.height - available;
        for (TPreparedItem& item : band.items) {
            if (item.rect.bottom() <= available + 1e-6) {
                kept.push_back(std::move(item));
                continue;
            }
            if (item.rect.top() >= available - 1e-6) {
                // Positions become relative to the rest's own top: an item at 250 with a cut at
                // 245 moves to 5.
                item.rect.translate(0, -available);
                restHeight = std::max(restHeight, item.rect.bottom());
                rest.items.push_back(std::move(item));
                continue;
            }
            const double room = available - item.rect.top();
            if (item.kind == TPreparedItem::Text && item.wordWrap) {
                const qsizetype fitting = ReportTextFittingLength(item.text, item.font, item.rect.width(), room);
                QString head = item.text.left(fitting);
                // Line ends at the cut would be measured as blank lines.
                while (head.endsWith(QLatin1Char('\n')))
                    head.chop(1);
                // Measured again because ReportTextFittingLength accepts a first line that is too
                // tall and counts each marker as a single digit.
                const double fittingHeight = ReportTextHeight(head, item.font, item.rect.width(), true);
                if (!head.isEmpty() && fitting < item.text.size() && fittingHeight <= room + 1e-6) {
                    // Copied before the item is shortened, so both parts keep the same font,
                    // alignment and box sides.
                    TPreparedItem tail = item;
                    QString remaining = item.text.mid(fitting);
                    // The page break already separates the parts, so the tail must not begin with
                    // blank lines.
                    while (remaining.startsWith(QLatin1Char('\n')))
                        remaining.remove(0, 1);
                    item.text = head;
                    item.rect.setHeight(room);
                    tail.text = remaining;
                    tail.rect.moveTop(0);
                    tail.rect.setHeight(ReportTextHeight(remaining, tail.font, tail.rect.width(), true));
                    restHeight = std::max(restHeight, tail.rect.bottom());
                    kept.push_back(std::move(item));
                    rest.items.push_back(std::move(tail));
                    continue;
                }
            }
            // Nothing of it fits here: it starts the next page.
            item.rect.moveTop(0);
            restHeight = std::max(restHeight, item.rect.bottom());
            rest.items.push_back(std::move(item));
        }
        // An object taller than a page cannot move on for ever: it stays, cut by the page.
        const double freshRoom = contentBottom() - freshPageTop();
        // The split stands if something stayed, the rest got shorter or the rest fits a fresh
        // page. An image of 300 mm with 245 of room on a fresh page meets none of these: moving it
        // would repeat the same state on every page.
        if (!kept.empty() || restHeight < band.height - 1e-6 || restHeight <= freshRoom) {
            band.items = std::move(kept);
            // The kept part takes up all the room that was available.
            band.height = available;
            rest.height = restHeight;
            return rest;
        }
        band.items = std::move(rest.items);
        std::move(kept.begin(), kept.end(), std::back_inserter(band.items));
        return LaidOutBand{};
    }

    double freshPageTop() const
    {
        // Where content starts on any page after the first; the title, printed only on the first,
        // is not counted.
        return m_report.page.topMargin + (m_pageHeader ? m_pageHeader->height : 0);
    }

    void putOnPage(LaidOutBand& band)
    {
        TPreparedPage& page = m_result.pages.back();
        for (TPreparedItem& item : band.items) {
            item.rect.translate(0, m_cursor);
            page.items.push_back(std::move(item));
        }
        m_cursor += band.height;
        // A page that holds only its header still counts as empty, so no band is sent on from it.
        if (band.band->kind != TReportBandKind::PageHeader)
            m_hasContent = true;
        // Added after any page change, so the values go to the page that received the band.
        // Clearing them keeps them from being added again.
        for (const auto& [index, value] : band.pageValues)
            m_evaluator.Aggregates()[size_t(index)].Add(value);
        band.pageValues.clear();
    }

    void newPage()
    {
        // The footer must be laid out before the page aggregates are reset below, or it would show
        // nothing of its page.
        if (!m_result.pages.empty())
            finishPage();
        TPreparedPage page;
        page.width = m_report.page.width();
        page.height = m_report.page.height();
        m_result.pages.push_back(std::move(page));
        m_cursor = m_report.page.topMargin;
        m_hasContent = false;
        resetAggregates(TReportAggregateScope::Page, nullptr, nullptr);
        std::vector<LaidOutBand>* capture = std::exchange(m_capture, nullptr);
        // Only on the first page, and above the page header.
        if (m_title && m_result.pages.size() == 1) {
            LaidOutBand title = layOutBand(*m_title);
            placeNow(title);
            // The title does not count as content, so a first band with startNewPage stays on its
            // page.
            m_hasContent = false;
        }
        if (m_pageHeader) {
            // Laid out anew for each page, so its texts follow the record that is current at the
            // break.
            LaidOutBand header = layOutBand(*m_pageHeader);
            placeNow(header);
        }
        m_capture = capture;
    }

    void finishPage()
    {
        if (!m_pageFooter)
            return;
        LaidOutBand footer = layOutBand(*m_pageFooter);
        // Anchored to the bottom margin and not to the cursor, so the footer sits at the same
        // place however full the page is.
        const double top = m_report.page.height() - m_report.page.bottomMargin - footer.height;
        TPreparedPage& page = m_result.pages.back();
        for (TPreparedItem& item : footer.items) {
            item.rect.translate(0, top);
            page.items.push_back(std::move(item));
        }
    }

    const TReportTemplate& m_report;
    TReportDataLinks& m_links;
    TReportEvaluator m_evaluator;
    std::function<void(int)> m_progress;

    const TReportBand* m_title = nullptr;
    const TReportBand* m_pageHeader = nullptr;
    const TReportBand* m_pageFooter = nullptr;
    const TReportBand* m_summary = nullptr;
    std::vector<const TReportBand*> m_masters;
    std::unordered_map<const TReportBand*, std::vector<const TReportBand*>> m_details;
    std::unordered_map<const TReportBand*, const TReportBand*> m_dataFooters;
    std::unordered_map<const TReportBand*, std::vector<GroupState>> m_groups;
    // Indexes into the evaluator's aggregates, by the band whose rows feed them.
    std::unordered_map<const TReportBand*, std::vector<int>> m_aggregatesOf;
    std::unordered_map<const TReportObject*, ObjectPlan> m_plans;
    std::unordered_map<const TReportBand*, int> m_rowConditions;
    std::unordered_map<const TReportBand*, DetailIndex> m_detailIndexes;
    QList<const TReportDataLink*> m_used;

    TPreparedReport m_result;
    // Distance in millimetres from the top of the sheet to where the next band goes.
    double m_cursor = 0;
    // Whether the page holds more than its title and header; page breaks are taken only when it
    // does.
    bool m_hasContent = false;
    // The unit being collected, a local of runDataBand; null when bands go straight to the page.
    std::vector<LaidOutBand>* m_capture = nullptr;
    QByteArray m_lastImageBytes;
    QImage m_lastImage;
};

} // namespace ReportPreparer

// Each call builds its own Preparation, so nothing carries over from one report to the next.
// Errors leave as exceptions, after the datasets are closed.
TPreparedReport PrepareReportPages(const TReportTemplate& report, TReportDataLinks& links,
                                   const QList<TReportVariable>& variables, const std::function<void(int)>& progress)
{
    return ReportPreparer::Preparation(report, links, variables, progress).run();
}
