// Resource ids of the View Plot page.
#pragma once

// The template id that AddPlotTemplates stores the View Plot page under.
constexpr int IDD_PLOT = 133;

// Shared by the group box and the Hold label, so neither can be told apart by id.
constexpr int IDC_PLOT_STATIC = -1;
constexpr int IDC_PLOT_CHART = 1044;
constexpr int IDC_ZOOM_IN = 1045;
constexpr int IDC_ZOOM_OUT = 1046;
constexpr int IDC_PRINT = 1047;
constexpr int IDC_FILL = 1048;
constexpr int IDC_POINTS = 1049;
constexpr int IDC_ZOOM_LEVEL = 1050;
constexpr int IDC_AUTOSCALE = 1051;
constexpr int IDC_PLOT_MESSAGE = 1052;
constexpr int IDC_PLOT_FILE = 1053;
constexpr int IDC_PROPERTIES = 1054;
constexpr int IDC_METRIC = 1056;
constexpr int IDC_IMPERIAL = 1057;
constexpr int IDC_COLLECTION_PERIOD = 1058;
constexpr int IDC_COLLECTION_LABEL = 1059;
// D/M/Y and M/D/Y form a pair; the page checks one and unchecks the other by hand.
constexpr int IDC_DMY = 1060;
constexpr int IDC_MDY = 1061;
constexpr int IDC_PLOT_NOTE = 1062;
constexpr int IDC_EDIT_VIEW = 1137;
constexpr int IDC_HOLD_RAIN = 1139;
constexpr int IDC_HOLD_RIVER = 1140;
constexpr int IDC_HOLD_BVINT = 1142;
constexpr int IDC_HOLD_BVEXT = 1143;
constexpr int IDC_HOLD_TEMP = 1144;
constexpr int IDC_PLOT_SEPARATELY = 1146;
