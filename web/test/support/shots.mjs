// Pictures of pages for people to look at: written only when VESKA_PAGE_SHOTS names a folder.
import { mkdirSync } from 'node:fs';
import path from 'node:path';

export async function pageShot(page, name, options = {}) {
  const folder = process.env.VESKA_PAGE_SHOTS;
  if (!folder) return;
  mkdirSync(folder, { recursive: true });
  await page.screenshot({ ...options, path: path.join(folder, `${name}.png`) });
}
