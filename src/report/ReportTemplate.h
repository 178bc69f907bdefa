#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <vector>

// A report template as the engine keeps it in memory. Lengths are millimetres;
// an object's position is relative to the top left corner of its band.

enum class TReportBandKind {
    Title,       // once, at the top of the first page
    PageHeader,
    PageFooter,
    MasterData,  // one band per row of its link
    DetailData,  // rows of its link whose key fields match the master's row
    DataFooter,  // after the rows of a data band (per master row for a detail)
    GroupHeader, // when its condition changes over the rows of its data band
    GroupFooter, // closes the group of its header
    Summary,     // once, after every row
};

enum class TReportObjectKind { Text, RichText, Image, Line, Rectangle, BarCode };

enum class TReportHAlign { Left, Center, Right };
enum class TReportVAlign { Top, Center, Bottom };
enum class TReportBarCodeType { Interleaved2of5, Code128, QR };

struct TReportFont
{
    QString family; // empty: the page's default
    double size = 0; // points; 0: the page's default
    bool bold = false;
    bool italic = false;
    bool operator==(const TReportFont&) const = default;
};

struct TReportObject
{
    TReportObjectKind kind = TReportObjectKind::Text;
    QString name;
    double left = 0;
    double top = 0;
    double width = 40;
    double height = 5;
    // Text and rich text: literal text with [expressions]; bar code: its data
    // ([expressions] too); image: unused.
    QString text;
    QString format; // format string for the values of [expressions]
    // An expression: the object prints only on the rows where it is true
    // (empty: always).
    QString condition;
    TReportHAlign hAlign = TReportHAlign::Left;
    TReportVAlign vAlign = TReportVAlign::Top;
    bool wordWrap = true;
    bool stretch = false; // grows downwards with its text, and its band with it
    bool shrink = false;  // its font gets smaller until the text fits its box
    bool frame = false;
    TReportFont font;
    // Image: embedded bytes, or a blob field as "link.FIELD".
    QByteArray image;
    QString imageField;
    bool keepAspect = true;
    TReportBarCodeType barCode = TReportBarCodeType::Code128;
    double lineWidth = 0.2;
    bool operator==(const TReportObject&) const = default;
};

struct TReportBand
{
    TReportBandKind kind = TReportBandKind::MasterData;
    QString name;
    double height = 10;
    QString link;      // data bands: the data link's user name
    QString master;    // detail: its master data band
    QString keyFields; // detail: "FIELD" or "DETAIL_FIELD=MASTER_FIELD", separated by ";"
    QString data;      // group header and data footer: the data band they belong to
    // Group header: the expression whose change starts a group; data band:
    // the rows print only where it holds (empty: all of them).
    QString condition;
    QString group;     // group footer: its group header
    bool stretch = true;
    bool keepTogether = false;
    bool startNewPage = false;
    std::vector<TReportObject> objects;
    bool operator==(const TReportBand&) const = default;
};

struct TReportPage
{
    // Portrait paper size; landscape turns it.
    double paperWidth = 210;
    double paperHeight = 297;
    bool landscape = false;
    double leftMargin = 10;
    double topMargin = 10;
    double rightMargin = 10;
    double bottomMargin = 10;
    QString fontFamily = QStringLiteral("Arial");
    double fontSize = 10;
    bool operator==(const TReportPage&) const = default;

    double width() const { return landscape ? paperHeight : paperWidth; }
    double height() const { return landscape ? paperWidth : paperHeight; }
};

// A variable with its default value, an expression ('text' for a text).
struct TReportVariable
{
    QString name;
    QString value;
    bool operator==(const TReportVariable&) const = default;
};

struct TReportTemplate
{
    QString name;
    TReportPage page;
    QList<TReportVariable> variables;
    std::vector<TReportBand> bands;
    bool operator==(const TReportTemplate&) const = default;

    const TReportBand* findBand(const QString& bandName) const;
    TReportBand* findBand(const QString& bandName);
    // A name for a new band or object of the kind, not used yet ("MasterData2").
    QString uniqueBandName(const QString& prefix) const;
    QString uniqueObjectName(const QString& prefix) const;
    // Whether a band reads the data link or an expression names it ("dbCbte.").
    bool ReadsLink(const QString& linkName) const;
};

// What a new template is: one A4 portrait page with 10 mm margins and the default font.
TReportTemplate NewReportTemplate();

// Spanish names for messages and the designer.
QString ReportBandKindCaption(TReportBandKind kind);
QString ReportObjectKindCaption(TReportObjectKind kind);
// "la banda «MasterData1»", "el objeto «Memo1» de la banda «MasterData1»".
QString DescribeBand(const TReportBand& band);
QString DescribeObject(const TReportBand& band, const TReportObject& object);
// What follows "de" in a message: "del objeto «Memo1» ...", "de la banda «MasterData1»".
QString OfDescribed(const QString& description);
