// Page operations as one import.
export { addSlide, duplicateSlide, deleteSlide, reorderSlides, dropPlacesAfter, LAST_PAGE_MESSAGE } from './pages.js';
export { registerSlideCommands } from './commands.js';
