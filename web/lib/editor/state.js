// The editor's module state: one mutable object shared by every editor module, with the page's
// elements by id (`els`) and the query helpers. Nothing here touches the page at import time.
//
// Undo history entries (`history`) are compact snapshots: the document's JSON, kept in pieces that
// entries share (one per object), in which long strings (embedded media, large rich text) are
// replaced by references into a shared pool, so eighty snapshots of a document with large media
// hold that media once. Read them through
// `snapshotDocument` / `snapshotJson` of history.js, never with JSON.parse directly.

export const NEW_PROJECT_PREFS_KEY = 'veskaSlidesNewProjectPrefs';
export const PDF_EXPORT_PREFS_KEY = 'veskaSlidesPdfExportPrefs';
export const MAX_MEDIA_BYTES = 80 * 1024 * 1024;

function initialState() {
  return {
    // The document (replaced by new, open, recovery and undo).
    project: null,

    // Project life cycle: history, unsaved flag, recovery, new-project dialog.
    history: [],
    historyMeta: [],
    historyIndex: -1,
    savedHistoryIndex: -1,
    dirty: false,
    recoveryInterval: null,
    recoveryWriteInFlight: false,
    recoveryAfterSave: false,
    recoveryFailureShown: false,
    // False until start-up has dealt with the recovery copy of an earlier session (asked about
    // it, opened a launch file, or found none); recovery writes wait for it.
    recoveryReady: false,
    recentProjects: [],
    newProjectTemplate: 'blank',
    newProjectCategory: 'screen',
    newProjectMarginsLinked: true,
    newProjectBleedLinked: true,
    newProjectDraft: null,
    recentProjectFilter: '',
    hestralDocumentState: null,
    editingProjectSetup: false,
    saveInFlight: false,

    // Slides.
    currentSlideId: '',
    activeTool: 'select',
    activeShapeType: 'rectangle',
    activeFlowchartType: 'process',
    duplicateRepeatState: null,
    dragSlideId: null,
    pageFilter: '',
    selectedSlideIds: new Set(),
    pageSelectionAnchorId: '',

    // Selection and canvas interaction.
    activeScope: 'slide',
    selectedObjectId: '',
    selectedObjectIds: new Set(),
    selectedGuideId: '',
    interaction: null,
    motionPathCanvasEdit: null,
    motionPathSelectedWaypoint: -1,
    smartGuides: [],
    isolationContext: null,
    suppressNextCanvasClick: false,

    // View.
    zoom: 0.75,
    rulerRenderRaf: 0,
    inkColor: '#2563eb',

    // Vector paths: the draft being drawn, node editing ({subpath, index} primary, "s:i" keys).
    pathDraft: null,
    pathEditId: '',
    pathSelectedNode: { subpath: 0, index: -1 },
    pathSelectedNodes: new Set(),
    lastPathPointerDown: null,

    // Image adjustments panel.
    imageAdjustmentsPreviewOriginal: false,
    imageAdjustmentClipboard: null,
    imageAdjustmentRenderRaf: 0,
    imageAdjustmentLivePreview: false,
    imageFlattenInProgress: false,
    imageCurveChannel: 'rgb',
    imageColorBalanceTone: 'midtones',
    imageHslRange: 'red',
    imageCurveDrag: null,

    // Language.
    translations: null,

    // Masters, layers and templates.
    pageTemplates: [],
    activeMasterPageId: '',

    // Inline text editing.
    inlineTextEditId: '',

    // Linked text frames and linked-story editing.
    dtpTextLayoutCache: new Map(),
    inlineTextStoryContext: null,
    inlineTextStoryGlobalBookmark: null,
    inlineTextStoryReflowFrame: 0,
    inlineTextStoryCanonicalEditPending: false,

    // Tables: the cell selection, the cell being edited, the cell menu's table and bounds.
    tableCellSelection: null,
    tableCellEdit: null,
    tableCellContext: null,

    // Settings and fonts.
    activeSettingsTab: 'general',
    fontCatalog: [{ family: 'Inter', category: 'sans-serif' }],

    // Text Styles dialog and the style-preset pop-over.
    textStyleDialogKind: 'paragraph',
    textStyleDialogSelectedId: '',
    textStyleDialogDirty: false,
    textStyleDialogOriginalStyles: null,
    textStyleDialogSeedStyles: null,
    stylePresetPopoverObjectId: '',

    // Animation pane.
    animationPaneDialog: null,
    animationPaneSelectedIndex: -1,
    animationPaneDragIndex: -1,
    animationPaneScrollToSelected: false,

    // Gradient side panel of the ribbon.
    ribbonGradientDialog: null,
    ribbonGradientShell: null,
    ribbonGradientContext: null,
    ribbonGradientController: null,

    speakerNotesOpen: false,
    desktopFullscreenActive: false,
  };
}

export const state = initialState();

// Every element of the page that has an id, under its id; filled once at start-up.
export const els = {};

// Back to the initial state (tests and a second start-up in the same page).
export function resetEditorState() {
  const fresh = initialState();
  for (const key of Object.keys(state)) delete state[key];
  Object.assign(state, fresh);
  for (const key of Object.keys(els)) delete els[key];
}

export function collectElements(doc = globalThis.document) {
  for (const key of Object.keys(els)) delete els[key];
  if (!doc || typeof doc.querySelectorAll !== 'function') return els;
  for (const element of doc.querySelectorAll('[id]')) {
    if (element.id && !Object.hasOwn(els, element.id)) els[element.id] = element;
  }
  return els;
}

export const $ = (id, doc = globalThis.document) => els[id] || doc?.getElementById?.(id) || null;
export const q = (selector, root = globalThis.document) => root?.querySelector?.(selector) || null;
export const qa = (selector, root = globalThis.document) => Array.from(root?.querySelectorAll?.(selector) || []);
export const qsa = qa;
