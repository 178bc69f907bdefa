#include "qntrcli/stock/uArtProvImportWzd.h"

#include "ArticlesFixture.h"
#include "DemoFiles.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/persons/uFrameProveedor.h"
#include "qntrcli/stock/ArtProvImport.h"
#include "qntrcli/stock/StockMenuActions.h"
#include "vcl/Actions.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

namespace ArtProvImportTest {

class ArtProvImport : public ArticlesFixture
{
protected:
    QString writeFile(const QString& name, const QByteArray& lines) const
    {
        const QString path = root.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lines);
        return path;
    }

    static QString importLog()
    {
        QFile file(TArtProvImport::LogFileName());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : u"<none>"_qs;
    }

    static TButton* buttonOf(QWidget& window, TAction* action)
    {
        for (TButton* button : window.findChildren<TButton*>())
            if (button->Action() == action)
                return button;
        return nullptr;
    }

    // Runs the wizard from its menu class: Alt+S to the next page, provider
    // 1, the file typed in, "Importar" clicked and Alt+F to end.
    void importThroughWizard(const QString& path, const std::function<void(TdlgArtProvImportWzd&)>& check = {})
    {
        RegisterStockMenuActions();
        ASSERT_NE(FindWindowClass(u"TdlgArtProvImportWzd"_qs), nullptr);
        DriveModal([] { Execute<TdlgArtProvImportWzd>({}); },
                   [](QWidget* window) { return qobject_cast<TdlgArtProvImportWzd*>(window) != nullptr; },
                   [&](QWidget* window) {
                       auto& wizard = *qobject_cast<TdlgArtProvImportWzd*>(window);
                       EXPECT_EQ(wizard.windowTitle(), u"Asistente de Importación de precios"_qs);
                       QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
                       ASSERT_EQ(wizard.CurrentPage(), TdlgArtProvImportWzd::pgImportar);
                       wizard.UpdateActions();
                       EXPECT_FALSE(wizard.acImport->isEnabled());
                       wizard.frmProveedor->SetProvID(1);
                       QTest::keyClicks(wizard.edArchivo, path);
                       wizard.UpdateActions();
                       ASSERT_TRUE(wizard.acImport->isEnabled());
                       QTest::mouseClick(buttonOf(wizard, wizard.acImport), Qt::LeftButton);
                       if (check)
                           check(wizard);
                       wizard.UpdateActions();
                       QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
                       EXPECT_FALSE(wizard.isVisible());
                   });
    }

    QVariant price(const QString& providerCode, const char* column) const
    {
        return stored(u"SELECT %1 FROM ART_PROV WHERE PROV_ID = 1 AND COD_ART_PROV = ?"_qs.arg(QLatin1String(column)),
                      {providerCode});
    }
    QString cascade(const QString& providerCode) const
    {
        return stored(u"SELECT GROUP_CONCAT(CAST(d.PORC_DTORGO AS TEXT), ' ') FROM (SELECT d.PORC_DTORGO FROM "
                      "ART_PROV_DTO_RGO d JOIN ART_PROV p ON p.ART_PROV_ID = d.ART_PROV_ID WHERE p.PROV_ID = 1 AND "
                      "p.COD_ART_PROV = ? ORDER BY d.NRO_ORDEN) d"_qs,
                      {providerCode})
            .toString();
    }
};

// Provider 1 already sells the mate as "CAL-100" with -10 and -5. The file
// updates that link under another code of ours (a 0 leaves step 2 as it is),
// links the yerba anew, names an unknown article and breaks on the phone's
// third discount after two steps were posted: the good rows go in, the
// failed ones leave nothing behind and each is logged with its line.
TEST_F(ArtProvImport, GoodRowsAreSavedInOneApplyAndFailuresLoggedWithTheirLines)
{
    const QString path = writeFile(u"precios.txt"_qs, "OTRO;CAL-100;100;20;0;0;0;0;1;1;N\r\n"
                                                      "YERBA1;YB-1;100;10;5;0;0;0;1;1;S\r\n"
                                                      "NOEXISTE;NX-9;50;0;0;0;0;0;1;1;N\r\n"
                                                      "CEL-A15;CE-15;100;10;5;abc;0;0;1;1;N\r\n");
    const int stepsBefore = stored(u"SELECT COUNT(*) FROM ART_PROV_DTO_RGO"_qs).toInt();
    importThroughWizard(path, [](TdlgArtProvImportWzd& wizard) {
        EXPECT_EQ(wizard.lbProgreso->text(), u"4/4 - 2 líneas rechazadas: vea %1"_qs.arg(TArtProvImport::LogFileName()));
        EXPECT_EQ(wizard.pbProgreso->value(), 4);
        // The count and the log's name on two lines squeeze no text above them.
        QApplication::processEvents();
        for (const QLabel* label : wizard.lbProgreso->parentWidget()->findChildren<QLabel*>())
            if (label->isVisible() && label->wordWrap())
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
    });
    EXPECT_TRUE(boxes.boxes.isEmpty());

    EXPECT_EQ(price(u"CAL-100"_qs, "PR_LISTA").toDouble(), 100.0);
    EXPECT_EQ(cascade(u"CAL-100"_qs), u"-20.0 -5.0"_qs);
    EXPECT_EQ(price(u"CAL-100"_qs, "PORC_DTO_RGO").toDouble(), -24.0);
    EXPECT_EQ(price(u"CAL-100"_qs, "PR_CPRA").toDouble(), 76.0);
    EXPECT_EQ(price(u"CAL-100"_qs, "PROV_REF").toString(), u"S"_qs);

    EXPECT_EQ(cascade(u"YB-1"_qs), u"-10.0 -5.0"_qs);
    EXPECT_EQ(price(u"YB-1"_qs, "PORC_DTO_RGO").toDouble(), -14.5);
    EXPECT_EQ(price(u"YB-1"_qs, "PR_CPRA").toDouble(), 85.5);
    EXPECT_EQ(price(u"YB-1"_qs, "PROV_REF").toString(), u"S"_qs);
    EXPECT_EQ(price(u"YB-1"_qs, "ART_ID").toInt(), articleId(u"YERBA1"_qs));

    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM ART_PROV WHERE COD_ART_PROV IN ('NX-9', 'CE-15')"_qs).toInt(), 0);
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM ART_PROV_DTO_RGO"_qs).toInt(), stepsBefore + 2);
    EXPECT_EQ(importLog(), u"Línea 3: NOEXISTE : No se encontró el artículo\r\n"
                           "Línea 4: CEL-A15 : 'abc' no es un valor de punto flotante válido\r\n"_qs);
}

// An empty file shows an empty bar, not Qt's endless busy one.
TEST_F(ArtProvImport, AnEmptyFileEndsWithAnEmptyBar)
{
    const QString path = writeFile(u"vacio.txt"_qs, "");
    importThroughWizard(path, [](TdlgArtProvImportWzd& wizard) {
        EXPECT_GT(wizard.pbProgreso->maximum(), 0);
        EXPECT_EQ(wizard.pbProgreso->value(), 0);
        EXPECT_EQ(wizard.lbProgreso->text(), QString());
    });
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

// A row is found by the provider's code, else by ours; a new link undone
// with its failed row is forgotten, so the next row of that article links
// it again rather than looking for the undone one.
TEST_F(ArtProvImport, RowsAreFoundByEitherCodeAndAnUndoneLinkIsForgotten)
{
    const QString path = writeFile(u"precios.txt"_qs, "MATE01;OTRO-9;200;0;0;0;0;0;1;1;N\r\n"
                                                      "TAB-10;TB-10;100;10;abc;0;0;0;1;1;N\r\n"
                                                      "TAB-10;TB-10;100;10;5;0;0;0;1;1;N\r\n");
    const int links = stored(u"SELECT COUNT(*) FROM ART_PROV WHERE PROV_ID = 1"_qs).toInt();
    importThroughWizard(path);
    EXPECT_TRUE(boxes.boxes.isEmpty());
    EXPECT_EQ(price(u"CAL-100"_qs, "PR_LISTA").toDouble(), 200.0);
    EXPECT_EQ(price(u"CAL-100"_qs, "PR_CPRA").toDouble(), 171.0);
    EXPECT_EQ(cascade(u"TB-10"_qs), u"-10.0 -5.0"_qs);
    EXPECT_EQ(price(u"TB-10"_qs, "PR_CPRA").toDouble(), 85.5);
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM ART_PROV WHERE PROV_ID = 1"_qs).toInt(), links + 1);
    EXPECT_EQ(importLog(), u"Línea 2: TAB-10 : 'abc' no es un valor de punto flotante válido\r\n"_qs);
}

// A step the server refuses (a 150 % discount is below -100) cancels the
// whole run: the good row before it is not saved either, the clerk is shown
// the server's refusal, and it is the log's last line.
TEST_F(ArtProvImport, ARefusedApplySavesNothingAndIsLoggedLast)
{
    const QString path = writeFile(u"precios.csv"_qs, "YERBA1;YB-1;100;10;0;0;0;0;1;1;S\r\n"
                                                      "NOEXISTE;NX-9;50;0;0;0;0;0;1;1;N\r\n"
                                                      "TAB-10;TB-10;100;150;0;0;0;0;1;1;N\r\n");
    const int before = stored(u"SELECT COUNT(*) FROM ART_PROV"_qs).toInt();
    importThroughWizard(path);
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM ART_PROV"_qs).toInt(), before);
    const QStringList lines = importLog().split(u"\r\n"_qs);
    ASSERT_EQ(lines.size(), 3) << importLog().toStdString();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, lines[1]);
    EXPECT_EQ(lines[0], u"Línea 2: NOEXISTE : No se encontró el artículo"_qs);
    EXPECT_TRUE(lines[1].startsWith(u"Se ha producido 1 error. "_qs)) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(u"-100"_qs)) << lines[1].toStdString();
    EXPECT_EQ(lines[2], QString());
}

// A line with more fields than the eleven columns breaks the import off with
// its message: nothing saved and, with nothing logged, no log written.
TEST_F(ArtProvImport, ALongLineBreaksTheImportOffSavingNothing)
{
    const QString path = writeFile(u"precios.txt"_qs, "YERBA1;YB-1;100;10;0;0;0;0;1;1;S\r\n"
                                                      "TAB-10;TB-10;100;10;0;0;0;0;1;1;N;X\r\n");
    const int before = stored(u"SELECT COUNT(*) FROM ART_PROV"_qs).toInt();
    importThroughWizard(path);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_TRUE(boxes.boxes[0].text.contains(u"La línea 2"_qs)) << boxes.boxes[0].text.toStdString();
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM ART_PROV"_qs).toInt(), before);
    EXPECT_FALSE(QFile::exists(TArtProvImport::LogFileName()));
}

// The provider price file the demo offers imports whole into provider 1.
TEST_F(ArtProvImport, TheDemoPriceFileImportsWhole)
{
    ASSERT_TRUE(QFile::exists(DemoFile("precios-proveedor.txt"))) << DemoFile("precios-proveedor.txt").toStdString();
    TArtProvImport import(DemoFile("precios-proveedor.txt"));
    import.ProvID = 1;
    import.Execute();
    EXPECT_EQ(import.Log(), QStringList());
    EXPECT_EQ(price(u"CAL-100"_qs, "PR_CPRA").toDouble(), 7182.0);
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM ART_PROV WHERE PROV_ID = 1 AND COD_ART_PROV IN "
                     "('CAL-100', 'YB-1000', 'TB-10', 'CEL-A15-P')"_qs).toInt(),
              4);
}

} // namespace ArtProvImportTest
