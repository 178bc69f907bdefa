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
        md->SetSessionOnModules();
        UserSession().ProfileDir = profile.path();
        UserSession().UsrName = u"admin"_qs;
    }
    void TearDown() override
    {
        mda.reset();
        mdq.reset();
        VoucherEngineFixture::TearDown();
    }

    QString logText(const QString& name) const
    {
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
        return scalar(u"SELECT %1 FROM CBTES WHERE CBTE_ID = ?"_qs.arg(expression), {cbteId});
    }

    QTemporaryDir profile;
    std::unique_ptr<TMDQ> mdq;
    std::unique_ptr<TMDA> mda;
};
