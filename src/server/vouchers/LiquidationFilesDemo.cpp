/*
 * Seeds demo rows for liquidations whose agreement returns a file of payments: a fixed-width
 * format, changes to an existing payroll agreement, and a new hospital agreement. The format goes
 * in first because both agreements are linked to its id. The hospital's rows are written from
 * parent to child (person, client, account, agreement, code and category, then members with their
 * fees), since later inserts need the ids that earlier ones returned. One voucher counter passes
 * by reference through both agreements, so numbers run on from member to member. A migration
 * module registers the whole as a single step.
 */
#include "server/vouchers/LiquidationFilesDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/persons/PersonsDemo.h"
#include "server/vouchers/LiquidationSchema.h"

#include <QString>
#include <QVariant>

namespace LiquidationFilesDemoDetail {

constexpr int FeeDefinition = 9;
constexpr int InputFile = 1;
const QString PayrollName = u"Municipalidad de Rosario - Planilla"_qs;
const QString HospitalName = u"Hospital Centenario - Planilla por comprobante"_qs;

// Fixed width after a heading line: the member's file number (6 digits),
// the amount paid with two implied decimals (12) and the result ("00" paid).
QVariant insertFileNumberFormat(Database& database)
{
    // MIN settles on the lowest id where several file types carry the code 'txt'.
    const QVariant text = database.scalar(u"SELECT MIN(ARCH_TIPO_ID) FROM ARCH_TIPO WHERE COD_TIPO = 'txt'"_qs);
    const QVariant format = database.insertReturning(
        u"INSERT INTO ARCHIVOS (ARCH_DSCR, ARCH_TIPO_ID, NOTA, ACTIVO) VALUES (?, ?, ?, 'S')"_qs,
        {u"Rendición de descuentos por legajo"_qs, text,
         u"Cabecera; legajo 1-6, importe 7-18 (2 decimales implícitos), código 19-20"_qs},
        u"ARCH_ID"_qs);
    database.exec(u"INSERT INTO ARCH_SEC (ARCH_ID, SEC_NAME, ORDEN, DELIMITADOR, SAVE_HEADERS, LINEA_INI_DATOS, "
                  "SEARCH_FIELD, SEARCH_FIELD_POS, SEARCH_FIELD_MASK, MONTO_IMPUT_POS, MONTO_IMPUT_DEC, "
                  "MONTO_IMPUT_DEC_SEP, MONTO_IMPUT_MASK, COD_ACEPTADO, COD_ACEPTADO_POS, COD_ACEPTADO_MASK) "
                  "VALUES (?, 'Detalle', 1, '*', 'N', 1, 'COD_EXT', '1,6', '^[0-9]{6}$', '7,18', 2, '*', "
                  "'^[0-9]{12}$', '00', '19,20', '^[0-9]{2}$')"_qs,
                  {format});
    return format;
}

void linkInputFile(Database& database, const QVariant& agreement, const QVariant& format, const QString& name)
{
    // The link is made per agreement and file class, and one agreement may have several: the
    // hospital gets two under the same class.
    database.exec(u"INSERT INTO CONV_ARCH (CONV_ID, ARCH_ID, ARCH_CLASIF_ID, ARCH_NAME) VALUES (?, ?, ?, ?)"_qs,
                  {agreement, format, InputFile, name});
}

// A member of the agreement, with the September and October 2025 fees it
// owes the agreement, due on the 10th.
void insertMemberWithFees(Database& database, const LiquidationDemoMember& member,
                          const LiquidationDemoMembership& membership, const QString& amount, int& number)
{
    // A code taken since by a member of the clerks' keeps that member untouched.
    if (database.scalar(u"SELECT COUNT(*) FROM CLIENTES WHERE COD_CLI = ?"_qs, {QString::fromUtf16(member.code)}).toInt() > 0)
        return;
    // The binding goes by position, so the order client, account, name, tax number must match what
    // the insert function returns.
    const auto [client, account, name, cuit] = InsertLiquidationDemoMember(database, member, membership);
    // Each member gets two vouchers. The counter is incremented before use, so starting from 950
    // the first member's fees are 951 and 952; a member skipped above uses up no numbers.
    for (const int month : {9, 10}) {
        // The month is padded to two digits, as ISO dates need: 9 gives 2025-09-01.
        const QString issued = u"2025-%1-01"_qs.arg(month, 2, 10, QChar(u'0'));
        const QString due = u"2025-%1-10"_qs.arg(month, 2, 10, QChar(u'0'));
        InsertLiquidationDemoVoucher(
            database, {FeeDefinition, client, account, issued, due, ++number, amount, membership.agreement}, name, cuit);
    }
}

// The payroll agreement groups by member: its return is read by file number.
// Two members of its own owe fees, so the older members' accounts stay as
// they were.
void mendPayrollAgreement(Database& database, const QVariant& format, int& number)
{
    // MIN over no rows still answers one row holding NULL, which is why a missing agreement is
    // tested with isNull.
    const QVariant payroll =
        database.scalar(u"SELECT MIN(CONV_ID) FROM CONVENIOS WHERE CONV_DSCR = ?"_qs, {PayrollName});
    if (payroll.isNull())
        return;
    const QVariant bank =
        database.scalar(u"SELECT MIN(ARCH_ID) FROM ARCHIVOS WHERE ARCH_DSCR = 'Rendición de débitos (banco)'"_qs);
    // The old format and the old file name are both part of the condition, so a link that a user
    // has pointed elsewhere or renamed stays as it is. If the bank format is missing, its id is
    // null, the comparison matches nothing and no link changes.
    database.exec(u"UPDATE CONV_ARCH SET ARCH_ID = ?, ARCH_NAME = 'rendicion-municipalidad.txt' WHERE CONV_ID = ? "
                  "AND ARCH_CLASIF_ID = ? AND ARCH_ID = ? AND ARCH_NAME = 'rendicion.txt'"_qs,
                  {format, payroll, InputFile, bank});
    // One voucher already tied to the agreement is enough to leave its members and fees alone. The
    // format link above has been handled by then, so that change does not depend on this test.
    if (database.scalar(u"SELECT COUNT(*) FROM CBTES WHERE CONV_CLI_ID = ?"_qs, {payroll}).toInt() > 0)
        return;
    const QVariant fileCode = database.scalar(
        u"SELECT MIN(CONV_COD_ID) FROM CONV_CODIGOS WHERE CONV_ID = ? AND COD_NAME = 'Legajo municipal'"_qs, {payroll});
    // Categories are looked up by name within this agreement, because their ids were assigned when
    // they were inserted and another agreement may use the same name.
    const auto category = [&](const QString& name) {
        return database.scalar(u"SELECT MIN(CONV_CATEG_ID) FROM CONV_CATEG WHERE CONV_ID = ? AND CATEG_NOMBRE = ?"_qs,
                               {payroll, name});
    };
    // The last value is the file number that a returned line is matched by. It keeps its leading
    // zeros as text, because the format's mask wants exactly six digits: 004630, not 4630.
    const LiquidationDemoMember staff{u"Aguirre", u"Carlos Alberto", 27345678, u"20273456784", u"A000094",
                                      u"Administrativo", u"Secretaría de Hacienda", u"180000.00", u"230000.00",
                                      u"004630"};
    const LiquidationDemoMember retired{u"Villalba", u"Héctor Rubén", 14567890, u"20145678901", u"A000095",
                                        u"Jubilado", u"Caja municipal", u"120000.00", u"140000.00", u"002051"};
    insertMemberWithFees(database, staff, {payroll, category(u"Planta permanente"_qs), fileCode, PayrollName},
                         u"5000.00"_qs, number);
    insertMemberWithFees(database, retired, {payroll, category(u"Jubilados municipales"_qs), fileCode, PayrollName},
                         u"5000.00"_qs, number);
}

// A hospital's payroll, a client on current account, imputed voucher by
// voucher, with two members of its own known by their file number.
void insertHospitalAgreement(Database& database, const QVariant& format, int& number)
{
    // The agreement's description serves as the key that keeps a second hospital from being added.
    // It is tested before the person, client and account are inserted, so an early return leaves
    // no partial rows behind.
    if (database.scalar(u"SELECT COUNT(*) FROM CONVENIOS WHERE CONV_DSCR = ?"_qs, {HospitalName}).toInt() > 0)
        return;
    const QVariant person = database.insertReturning(
        u"INSERT INTO PERSONAS (RZ_SOC, CUIT, SEXO_ID, IVA_CLASIF_ID, PAIS_ID) "
        "VALUES ('Hospital Provincial del Centenario', '30999777666', 1, 2, 1)"_qs,
        {}, u"PER_ID"_qs);
    const QVariant hospital = InsertShopClientOf(database, person, u"000095"_qs);
    const QVariant account = InsertLiquidationDemoAccount(database, hospital, u"000095"_qs, u"Hospital Centenario"_qs);
    // COALESCE turns the NULL maximum of an empty table into 0, so the first agreement would get
    // number 1.
    const int agreementNumber = database.scalar(u"SELECT COALESCE(MAX(CONV_NRO), 0) + 1 FROM CONVENIOS"_qs).toInt();
    // IMPUT_AGRUPADA 'N' is what makes this agreement impute voucher by voucher instead of by
    // member.
    const QVariant agreement = database.insertReturning(
        u"INSERT INTO CONVENIOS (CONV_NRO, CONV_DSCR, CONV_TIPO_ID, BZO_ID, ID, CTA_ID, FEC_INI, FEC_FIN, "
        "CONVGRUPO_ID, DIAS_VENC, CIERRE_PARC_ENABLED, CALC_RGOS, IMPUT_AGRUPADA, LIQ_FILTER_ENABLED) "
        "VALUES (?, ?, 1, 1, ?, ?, '2024-01-01', '2030-12-31', 1, 10, 'S', 'N', 'N', 'N')"_qs,
        {agreementNumber, HospitalName, hospital, account}, u"CONV_ID"_qs);
    // The length and mask repeat the six digits of the format's search field; a code of another
    // length could not be found in the returned file.
    const QVariant fileCode = database.insertReturning(
        u"INSERT INTO CONV_CODIGOS (CONV_ID, COD_NAME, COD_REQ, COD_LONG, COD_MASK, DEFECTO) "
        "VALUES (?, 'Legajo', 'S', 6, '^[0-9]{6}$', 'S')"_qs,
        {agreement}, u"CONV_COD_ID"_qs);
    const QVariant category = database.insertReturning(
        u"INSERT INTO CONV_CATEG (CONV_ID, CATEG_NOMBRE) VALUES (?, 'Personal de planta')"_qs, {agreement},
        u"CONV_CATEG_ID"_qs);
    const LiquidationDemoMember members[] = {
        {u"Cabral", u"Marcelo Daniel", 25987654, u"20259876541", u"A000096", u"Enfermero", u"Guardia", u"160000.00",
         u"200000.00", u"200315"},
        {u"Ojeda", u"Julio César", 31234987, u"20312349877", u"A000097", u"Técnico radiólogo",
         u"Diagnóstico por imágenes", u"170000.00", u"210000.00", u"200742"},
    };
    for (const LiquidationDemoMember& member : members)
        insertMemberWithFees(database, member, {agreement, category, fileCode, HospitalName}, u"4500.00"_qs, number);
    linkInputFile(database, agreement, format, u"rendicion-hospital.txt"_qs);
    // The bank's format is looked up by its description and linked only if it exists, so the
    // agreement can do with the file number format alone.
    const QVariant bank =
        database.scalar(u"SELECT MIN(ARCH_ID) FROM ARCHIVOS WHERE ARCH_DSCR = 'Rendición de débitos (banco)'"_qs);
    if (!bank.isNull())
        linkInputFile(database, agreement, bank, u"rendicion.txt"_qs);
}

} // namespace LiquidationFilesDemoDetail

void InsertLiquidationFilesDemo(Database& database)
{
    using namespace LiquidationFilesDemoDetail;
    // Must come before the two agreements, which both store this id in their links.
    const QVariant format = insertFileNumberFormat(database);
    // Past the numbers the liquidation demo gave its members' vouchers.
    int number = 950;
    // If both payroll members are added, they take 951 to 954 and the hospital's start at 955; if
    // they are skipped, the hospital's start at 951.
    mendPayrollAgreement(database, format, number);
    insertHospitalAgreement(database, format, number);
}

void AddLiquidationFilesDemoMigrations(Migrations& migrations)
{
    // The step runs a function instead of fixed SQL, because most of its rows need ids known only
    // once other rows are in.
    migrations.add(u"liquidation_files_demo"_qs, {MigrationStep(1, {}, InsertLiquidationFilesDemo)});
}
