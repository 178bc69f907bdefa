#pragma once

#include "common/DateTime.h"
#include "common/Variant.h"

#include <QString>

#include <functional>
#include <memory>

class QLineEdit;
class QWidget;

// The agreement picked in the agreement frame: its key (below 1: none), its
// counterpart and account, its financing group and its payment plan.
struct TConvenioElegido
{
    int ConvID = -1;
    int EntID = 0;
    int CtaID = 0;
    int ConvGrupoID = 0;
    int Dias = 0;
    int Cuotas = 0;
    int DiasVenc = 0;
};

// The agreement picker frame of the services library as the credit dialogs
// below it use it: the clerk types an agreement's number and presses Enter,
// or opens the selector.
class IConvenioFrame
{
public:
    virtual ~IConvenioFrame() = default;

    // The frame's widget, owned by the parent it was created with.
    virtual QWidget* Widget() const = 0;
    virtual QLineEdit* CodeEdit() const = 0;
    virtual void SetCaption(const QString& Caption) = 0;
    // Types (a list of CONV_TIPO_ID), kind of counterpart, in force on Fecha.
    virtual void SetFilter(const Variant& ConvTipos, int BzoID, TDateTime Fecha) = 0;
    virtual void SetOnChange(std::function<void(bool Found)> Handler) = 0;
    // Looks the number up as Enter in the frame does, firing OnChange.
    virtual void EnterNro(const QString& ConvNro) = 0;
    virtual void Clear() = 0;
    virtual TConvenioElegido Convenio() const = 0;
    bool IsEmpty() const { return Convenio().ConvID < 1; }
};

struct TConvenioFrameServices
{
    std::function<std::unique_ptr<IConvenioFrame>(QWidget* Parent)> CreateFrame;
    // Shows an agreement's grid (MDG.tbConvGrilla opened for it meanwhile).
    std::function<void(int ConvGrillaID, int ConvID)> ShowGrilla;
};

// The services library sets them once at start.
void SetConvenioFrameServices(TConvenioFrameServices Services);
// Raise a Spanish error while none are set.
std::unique_ptr<IConvenioFrame> CreateConvenioFrame(QWidget* Parent);
void ShowConvGrilla(int ConvGrillaID, int ConvID);
