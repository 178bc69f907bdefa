/*
 * Opens a second connection for the articles module and puts a recorder in front of it, so that a
 * test can drive a picker dialog and then look at what its list asked the server for. A test calls
 * run to show a picker, then conditionsOf to turn a recorded request into strings it can compare.
 */
#pragma once

#include "qntrcli/datamodules/InProcessServerFixture.h"
#include "qntrcli/vouchers/RecordingServer.h"

#include "midas/FBSnap.h"
#include "midas/SharedConnection.h"
#include "qntrcli/core/uCustomSearchBrowser.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/ModalResult.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The article pickers on the in-process server's demo database, their list
// read through a recorder of the articles module's requests.
class ArticlePickerFixture : public InProcessServerFixture
{
protected:
    static constexpr int Mate = 1;
    static constexpr int Celular = 2;
    static constexpr int GastosAdm = 3;
    static constexpr int Yerba = 4;
    static constexpr int Tableta = 6;

    void SetUp() override
    {
        InProcessServerFixture::SetUp();
        // A fatal failure in the base SetUp returns here normally, so without this check the lines
        // below would go on to use md.
        if (HasFatalFailure())
            return;
        articles = std::make_unique<TSharedConnection>(md->SharedConnectionParent(), u"rdmMDA"_qs);
        recorder = std::make_unique<RecordingServer>(articles.get());
    }
    void TearDown() override
    {
        // The recorder holds a raw pointer to the connection, so it goes first; both go before the
        // base fixture they were built on.
        recorder.reset();
        articles.reset();
        InProcessServerFixture::TearDown();
    }

    // Runs the picker modally with Params; drive acts on it while it shows.
    template <class T>
    int run(TFBClientDataSet* const T::*list, const VariantArray& params, Variant& result,
            const std::function<void(T&)>& drive)
    {
        // The list's server is swapped before the form is shown, so requests made while it opens
        // are recorded too.
        auto form = CreateUnownedForm<T>();
        ((*form).*list)->SetRemoteServer(recorder.get());
        int modal = -1;
        DriveModal([&] { modal = form->ShowWithParams(params, result); },
                   [&](QWidget* widget) { return widget == form.get(); },
                   [&](QWidget*) { drive(*form); });
        return modal;
    }

    // The [field, value, operator] of each condition of a request.
    static QStringList conditionsOf(const Variant& envelope)
    {
        QStringList conditions;
        if (!envelope.isArray() || envelope.count() < 3 || !envelope[2].isArray())
            return conditions;
        // A condition [ART_ID, [1, 4], 0] becomes "ART_ID 1,4 0"; a single value is wrapped in a
        // list of one to take the same path.
        for (const Variant& condition : envelope[2].array()) {
            QStringList values;
            for (const Variant& value : condition[1].isArray() ? condition[1].array() : VariantArray{condition[1]})
                values.append(value.toString());
            conditions.append(condition[0].toString() + u' ' + values.join(u',') + u' ' +
                              QString::number(condition[2].toInt()));
        }
        return conditions;
    }

    std::unique_ptr<TSharedConnection> articles;
    std::unique_ptr<RecordingServer> recorder;
};
