// The dialog's style sheet, added to the document once (light and dark through the page's tokens).
export const STYLE_ID = 'veskaSharedChartEditorStyles';

export const DIALOG_CSS = `
.veska-shared-chart-editor{position:fixed;inset:0;z-index:2147483000;display:flex;align-items:center;justify-content:center;background:rgba(9,13,17,.38);font:12px var(--veska-hestral-ui-font-family,Inter),Inter,system-ui,sans-serif;color:var(--text,#1b2430)}
.veska-shared-chart-editor.hidden,.veska-shared-chart-editor[hidden]{display:none}
.veska-shared-chart-editor .vce-card{position:relative;display:flex;flex-direction:column;width:min(560px,calc(100vw - 28px));height:min(820px,calc(100vh - 28px));background:var(--panel,#fff);border:1px solid var(--line,#d9dee5);border-radius:9px;box-shadow:0 18px 52px rgba(0,0,0,.24);overflow:hidden}
.veska-shared-chart-editor .vce-header{flex:0 0 42px;height:42px;display:flex;align-items:center;justify-content:space-between;padding:0 8px 0 16px;border-bottom:1px solid var(--line,#d9dee5)}
.veska-shared-chart-editor .vce-header h2{margin:0;font-size:14px;font-weight:600}
.veska-shared-chart-editor .vce-icon-button{width:28px;height:28px;display:inline-flex;align-items:center;justify-content:center;border:0;border-radius:5px;background:transparent;color:inherit;cursor:pointer}
.veska-shared-chart-editor .vce-icon-button:hover{background:var(--veska-ui-hover,rgba(16,24,40,.06))}
.veska-shared-chart-editor .vce-icon-button svg{width:16px;height:16px}
.veska-shared-chart-editor .vce-tabs{display:flex;gap:2px;padding:6px 16px 0;border-bottom:1px solid var(--line,#d9dee5)}
.veska-shared-chart-editor [data-chart-tab]{height:32px;padding:0 14px;border:0;border-bottom:2px solid transparent;background:transparent;color:var(--muted,#697586);font:inherit;font-weight:600;cursor:pointer}
.veska-shared-chart-editor [data-chart-tab][aria-selected="true"]{color:var(--text,#1b2430);border-bottom-color:var(--green,#f5840b)}
.veska-shared-chart-editor .vce-body{flex:1 1 auto;overflow:auto;padding:14px 16px}
.veska-shared-chart-editor [data-chart-panel][hidden]{display:none}
.veska-shared-chart-editor .vce-grid{display:grid;grid-template-columns:1fr 1fr;gap:10px 12px;margin-bottom:12px}
.veska-shared-chart-editor .vce-grid-3{grid-template-columns:1fr 1fr 1fr}
.veska-shared-chart-editor .vce-full{grid-column:1/-1}
.veska-shared-chart-editor .vce-field{display:flex;flex-direction:column;gap:4px;min-width:0}
.veska-shared-chart-editor .vce-field>span{color:var(--muted,#697586);font-size:11px}
.veska-shared-chart-editor .vce-field[hidden],.veska-shared-chart-editor .vce-section[hidden],.veska-shared-chart-editor .vce-check[hidden]{display:none}
.veska-shared-chart-editor input:not([type=checkbox]):not([type=color]),.veska-shared-chart-editor select,.veska-shared-chart-editor textarea{box-sizing:border-box;width:100%;min-height:30px;padding:5px 8px;border:1px solid var(--line-strong,#c8cfd8);border-radius:5px;background:var(--panel,#fff);color:var(--text,#1b2430);font:inherit}
.veska-shared-chart-editor textarea{resize:vertical;font-family:var(--font-mono,ui-monospace,monospace)}
.veska-shared-chart-editor input[type=color]{width:100%;height:30px;padding:2px;border:1px solid var(--line-strong,#c8cfd8);border-radius:5px;background:var(--panel,#fff)}
.veska-shared-chart-editor .vce-check{display:flex;align-items:center;gap:6px}
.veska-shared-chart-editor .vce-checks{display:flex;flex-wrap:wrap;gap:8px 16px;margin-bottom:12px}
.veska-shared-chart-editor .vce-actions{display:flex;gap:8px;margin-bottom:12px}
.veska-shared-chart-editor .vce-section{margin-bottom:14px}
.veska-shared-chart-editor .vce-section h3{margin:0 0 8px;font-size:12px;font-weight:600}
.veska-shared-chart-editor .vce-button{display:inline-flex;align-items:center;gap:6px;height:30px;padding:0 12px;border:1px solid var(--line-strong,#c8cfd8);border-radius:5px;background:var(--panel,#fff);color:var(--text,#1b2430);font:inherit;cursor:pointer}
.veska-shared-chart-editor .vce-button svg{width:14px;height:14px}
.veska-shared-chart-editor .vce-button:hover{background:var(--surface-subtle,#f6f8fa)}
.veska-shared-chart-editor .vce-button.primary{background:var(--green,#f5840b);border-color:var(--green,#f5840b);color:var(--accent-ink,#fff)}
.veska-shared-chart-editor .vce-button.primary:hover{background:var(--green-dark,#d97706)}
.veska-shared-chart-editor [data-chart-preview-canvas]{display:block;width:100%;aspect-ratio:16/9;border:1px solid var(--line,#d9dee5);border-radius:6px;background:var(--surface-subtle,#f6f8fa)}
.veska-shared-chart-editor .vce-footer{flex:0 0 48px;height:48px;display:flex;align-items:center;justify-content:flex-end;gap:8px;padding:0 16px;border-top:1px solid var(--line,#d9dee5)}
.veska-shared-chart-editor [data-chart-data-editor]{position:absolute;top:52px;left:16px;right:16px;bottom:58px;display:flex;flex-direction:column;gap:8px;padding:14px;overflow:auto;background:var(--panel,#fff);border:1px solid var(--line,#d9dee5);border-radius:8px;box-shadow:0 12px 30px rgba(21,31,44,.18);z-index:2}
.veska-shared-chart-editor [data-chart-data-editor][hidden]{display:none}
.veska-shared-chart-editor .vce-hint{margin:0;color:var(--muted,#697586);font-size:11px}
.veska-shared-chart-editor .vce-data-footer{display:flex;justify-content:flex-end;gap:8px;margin-top:auto}
.veska-shared-chart-editor [data-chart-series-colors]{display:grid;gap:6px}
.veska-shared-chart-editor .veska-chart-series-style-row,.veska-shared-chart-editor .vce-point-row{display:flex;align-items:center;gap:6px}
.veska-shared-chart-editor .veska-chart-series-style-row>span,.veska-shared-chart-editor .vce-point-row>span{flex:1 1 auto;min-width:0;overflow:hidden;text-overflow:ellipsis;white-space:nowrap}
.veska-shared-chart-editor .veska-chart-series-style-row input[type=color],.veska-shared-chart-editor .vce-point-row input[type=color]{width:44px;flex:0 0 44px}
.veska-shared-chart-editor .veska-chart-series-style-row select{width:auto;flex:0 0 auto}
.veska-shared-chart-editor .veska-chart-series-style-row input[type=number]{width:56px;flex:0 0 56px}
@media (max-width:600px){.veska-shared-chart-editor[data-veska-chart-editor="worksheet"] .vce-grid{grid-template-columns:1fr}}
`;
