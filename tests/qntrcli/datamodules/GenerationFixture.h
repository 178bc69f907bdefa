/*
 * Prepares the database and client modules that tests of the batch generators start from. SetUp
 * adds two data modules to those of the base fixture, hands them the session, points the profile
 * folder at a temporary one and inserts members with accounts. Tests then read the outcome back
 * through the log files in that folder and through queries on the vouchers.
 */
#pragma once

#include "qntrcli/vouchers/VoucherEngineFixture.h"

#include "qntrcli/datamodules/uCblService.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDQ.h"

#include <QFile>
#include <QTemporaryDir>

// The batch generators on the in-process server's demo database, with the
// session's profile folder in a temporary folder.
class GenerationFixture : public VoucherEngineFixture
{
protected:
    void SetUp() override
    {
        VoucherEngineFixture::SetUp();
        mdq.reset(CreateDataModule<TMDQ>(nullptr));
        mda.reset(CreateDataModule<TMDA>(nullptr));
        // Has to follow the creation of both modules, since they need the session as well.
        md->SetSessionOnModules();
        UserSession().ProfileDir = profile.path();
        UserSession().UsrName = u"admin"_qs;
        // Three more members on the "Adherente" plan, whose fee of 2024 is
        // 1,500.00; every member with a current account.
        exec(u"INSERT INTO PLANESDET (PLAN_ID, FEC_INI, FEC_FIN, IMPORTE) VALUES (2, '2024-01-01', '2024-12-31', 1500)"_qs);
        for (int number : {3, 4, 5}) {
            exec(u"INSERT INTO PERSONAS (APELLIDO, NOMBRES, RZ_SOC, SEXO_ID) VALUES ('Socio', ?, ?, 1)"_qs,
                 {QString::number(number), u"Socio %1"_qs.arg(number)});
            // MAX(PER_ID) picks the person inserted just above, so the two statements must stay
            // together and in this order. Number 3 gives the code A000003.
            exec(u"INSERT INTO CLIENTES (PER_ID, CLI_TIPO_ID, COD_CLI, PLAN_ID, FEC_ALTA) VALUES ((SELECT MAX(PER_ID) "
                 "FROM PERSONAS), 2, ?, 2, '2024-01-02')"_qs,
                 {u"A00000%1"_qs.arg(number)});
        }
        // One account for each client of type 2, with the client's id as the account's ID. It
        // comes after the loop so that the three new members are included.
        exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI) SELECT 1, CLI_ID, 301, "
             "'Cta. Cte.', 1, '2024-01-02' FROM CLIENTES WHERE CLI_TIPO_ID = 2"_qs);
    }
    void TearDown() override
    {
        // The modules are released before the base fixture takes down what they were set up with.
        mda.reset();
        mdq.reset();
        VoucherEngineFixture::TearDown();
    }

    QString logText(const QString& name) const
    {
        // A log that cannot be opened reads as empty text, so logLines then gives one empty line,
        // not an empty list. A final line break likewise adds an empty last entry.
        QFile file(profile.filePath(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QStringList logLines(const QString& name) const { return logText(name).split(u'\n'); }

    int member(const QString& code) const
    {
        return scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = ?"_qs, {code}).toInt();
    }
    QVariant voucherValue(qint64 cbteId, const QString& expression) const
    {
        // The expression becomes part of the SQL text, because a bind can carry a value but not a
        // column; the id is bound.
        return scalar(u"SELECT %1 FROM CBTES WHERE CBTE_ID = ?"_qs.arg(expression), {cbteId});
    }

    QTemporaryDir profile;
    std::unique_ptr<TMDQ> mdq;
    std::unique_ptr<TMDA> mda;
};
