/*
 * Entry point that hands the run to the widget test support.
 */
#include "vcl/WidgetTestSupport.h"

int main(int argc, char** argv)
{
    return WidgetTestSupport::RunWidgetTests(argc, argv);
}
