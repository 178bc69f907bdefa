/*
 * Sets up three data modules, system parameters and a neighbour service on top of the role dialogs
 * fixture, and gives tests helpers to add a member through the real dialog and inspect grids and
 * datasets. The working date belongs to the user session, not to the fixture, so setup saves it
 * and teardown puts it back. The service is registered by pointer to a fixture member and must be
 * unregistered before the fixture dies.
 */
#pragma once

#include "qntrcli/persons/RoleDialogsFixture.h"
#include "common/DateTime.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/core/uClientNeighbourServices.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/persons/uCliente.h"
#include "qntrcli/services/ClientNeighbours.h"
#include "qntrcli/stock/ArticleFrameServices.h"
#include "vcl/grid/GridTableView.h"

#include <QLabel>

#include <memory>

// The client dialog with its neighbour dialogs and the stock's article
// frame registered, members coded automatically by series, the working date
// fixed.
class ClientNeighboursFixture : public RoleDialogsFixture
{
protected:
    void SetUp() override
    {
        RoleDialogsFixture::SetUp();
        if (HasFatalFailure())
            return;
        mda.reset(CreateDataModule<TMDA>(nullptr));
        mds.reset(CreateDataModule<TMDS>(nullptr));
        mdc.reset(CreateDataModule<TMDC>(nullptr));
        md->SetSessionOnModules();
        RegisterArticleFrameServices();
        // Must be read before a test calls setWorkDate, or teardown would restore the test's own
        // date.
        m_savedWorkDate = UserSession().WorkDate;
        // Members start in "Activo", numbered in its series ("SA").
        ParamSys().CodAfiAuto = true;
        ParamSys().AfiPlanTalID = 1;
        ParamSys().AfiPlanID = 1;
        ParamSys().CliEstIDBase = 1;
        SetClientNeighbourServices(&neighbours);
    }

    void TearDown() override
    {
        // Done first, while `neighbours` still exists, so that no dangling pointer stays
        // registered.
        SetClientNeighbourServices(nullptr);
        UserSession().WorkDate = m_savedWorkDate;
        mdc.reset();
        mds.reset();
        mda.reset();
        RoleDialogsFixture::TearDown();
    }

    // The change reaches all code that reads the session's date, and lasts until teardown.
    static void setWorkDate(int Year, int Month, int Day)
    {
        UserSession().WorkDate = TDateTime::encodeDate(Year, Month, Day);
    }

    // A new member saved with the default category; its CLI_ID.
    int newMember(const QString& document, const QString& surname)
    {
        // The first callback opens the dialog; the second fills it in and accepts it.
        driveModal<TdlgCliente>([] { NewCliente<TdlgCliente>(2); }, [&](TdlgCliente& dialog) {
            newPerson(dialog, document, surname);
            accept(dialog);
        });
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value. Any recorded message box fails the test and its text is printed.
        EXPECT_TRUE(boxes.boxes.isEmpty()) << boxTexts().join(u'\n').toStdString();
        // The lookup goes by surname alone and sets no order, so give each person in a test a
        // different surname.
        return scalar(u"SELECT c.CLI_ID FROM CLIENTES c JOIN PERSONAS p ON p.PER_ID = c.PER_ID WHERE p.APELLIDO = ?"_qs,
                      {surname})
            .toInt();
    }

    // The shown columns of the grid not wholly in sight, by caption.
    static QStringList columnsOutOfSight(GridTableView& Grid)
    {
        QStringList cut;
        for (int column = 0; column < Grid.model()->columnCount(); ++column) {
            // Positions are relative to the viewport and turn negative when scrolled off to the
            // left. In a viewport 800 wide, a column 100 wide at 700 ends at 800 and fits, while
            // one at 750 ends at 850 and is listed.
            const int left = Grid.columnViewportPosition(column);
            if (!Grid.isColumnHidden(column) && (left < 0 || left + Grid.columnWidth(column) > Grid.viewport()->width()))
                cut.append(Grid.model()->headerData(column, Qt::Horizontal).toString());
        }
        return cut;
    }

    // Reads from the row the dataset currently stands on, so position it first.
    static QString text(TClientDataSet* rows, const char* name)
    {
        return rows->FieldByName(QString::fromLatin1(name))->AsString();
    }

    std::unique_ptr<TMDA> mda;
    std::unique_ptr<TMDS> mds;
    std::unique_ptr<TMDC> mdc;
    TClientNeighbours neighbours;

private:
    TDateTime m_savedWorkDate;
};
