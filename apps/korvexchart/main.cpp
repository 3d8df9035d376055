// KorvexChart, the chart viewer: opens the run file named on its command line.
#include "chart/viewer/app/korvex_chart_app.h"

int main(int argc, char** argv) { return KorvexChart::Run(argc, argv); }
