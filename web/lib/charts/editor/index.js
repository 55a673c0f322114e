// The chart editor dialog (Edit chart), its canvas preview and the worksheet dialog operations
// belong in this folder. Every named export of this module is added to VeskaCharts by the served
// script veska-hestral/veska-charts.js, next to the model and renderer of web/lib/charts/.
export {};
