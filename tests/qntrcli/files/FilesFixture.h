#pragma once

#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/persons/PersonsFixture.h"

#include <memory>

// The administrator logged in on the in-process server with the script
// module, which holds the file formats and the stored queries, and the
// voucher module the importers and the transfer log call.
class FilesFixture : public PersonsFixture
{
protected:
    void SetUp() override
    {
        PersonsFixture::SetUp();
        mds.reset(CreateDataModule<TMDS>(nullptr));
        mdc.reset(CreateDataModule<TMDC>(nullptr));
        md->SetSessionOnModules();
    }
    void TearDown() override
    {
        mdc.reset();
        mds.reset();
        PersonsFixture::TearDown();
    }

    QStringList storedColumn(const QString& sql) const
    {
        QStringList values;
        Database database(DatabaseSettings::sqlite(databaseFile()));
        database.select(sql, {}, [&](const QSqlQuery& row) { values << row.value(0).toString(); });
        return values;
    }

    std::unique_ptr<TMDS> mds;
    std::unique_ptr<TMDC> mdc;
};
