// Lighthouse's accessibility score of the lesson's web page in each state a
// student meets: the title, the menu, the speed entry, a hit, and each panel
// (the record of tries, the help, the flight in metres, the teacher's
// versions), at 1280x800 and at 390x844, in Debian's Chromium driven by
// puppeteer-core; Lighthouse takes a snapshot of the page as it stands in
// each state. Prints each score and every audit that failed; fails when a
// score is below the floor.
//
// usage: node lighthouse_check.mjs PAGE.html NODE_MODULES [FLOOR]
//   (FLOOR: the lowest score passed, 0 to 100; 100 when not given)

import {createRequire} from 'node:module';
import {pathToFileURL} from 'node:url';
import path from 'node:path';

const [page, modules, floorText] = process.argv.slice(2);
if (!page || !modules) {
  console.error('usage: node lighthouse_check.mjs PAGE.html NODE_MODULES [FLOOR]');
  process.exit(2);
}
const floor = floorText === undefined ? 100 : Number(floorText);
const load = (name) => import(pathToFileURL(createRequire(path.join(path.resolve(modules), 'x.js')).resolve(name)).href);
const puppeteer = (await load('puppeteer-core')).default;
const {startFlow} = await load('lighthouse');

const SIZES = [[1280, 800], [390, 844]];

// The lesson comes to rest waiting for a key more often than `after` times.
async function settledAfter(tab, after) {
  await tab.waitForFunction((n) => lessonPage.test.settledLog.length > n && lessonPage.test.settled(),
                            {timeout: 60000}, after);
}

// Each key once the lesson waits for one, as a student types.
async function type(tab, ...keys) {
  for (const key of keys) {
    const before = await tab.evaluate(() => lessonPage.test.settledLog.length);
    await tab.keyboard.press(key);
    await settledAfter(tab, before);
  }
}

async function shown(tab, id, yes) {
  await tab.waitForFunction((which, want) => !document.getElementById(which).hidden === want, {timeout: 10000}, id, yes);
}

// Each state: its name and what brings it about from the one before.
const STATES = [
  ['the title', async () => {}],
  ['the menu', (tab) => type(tab, 'Space')],
  ['the speed entry', (tab) => type(tab, 'ArrowDown', 'Enter', '2', '0')],
  ['a hit', (tab) => type(tab, '0', 'Enter')],
  ['the record of tries', async (tab) => { await tab.keyboard.press('F4'); await shown(tab, 'tries', true); }],
  ['the help', async (tab) => {
    await tab.keyboard.press('Escape');
    await shown(tab, 'tries', false);
    await tab.evaluate(() => document.getElementById('help-button').click());
    await shown(tab, 'help', true);
  }],
  ['the flight in metres', async (tab) => {
    await tab.keyboard.press('Escape');
    await shown(tab, 'help', false);
    await tab.focus('#screen');
    // Where there is room it may stand beside the picture already.
    if (await tab.evaluate(() => document.getElementById('readouts').hidden)) await tab.keyboard.press('F3');
    await shown(tab, 'readouts', true);
  }],
  ['the teacher\'s versions', async (tab) => {
    await tab.evaluate(() => document.getElementById('teacher-toggle').click());
    await shown(tab, 'teacher', true);
  }],
];

const args = ['--headless=new', '--disable-gpu', '--no-first-run', '--mute-audio', '--disable-background-networking',
              '--disable-component-update', '--disable-sync'];
if (process.getuid?.() === 0) args.push('--no-sandbox');  // Chromium refuses to run as root with its sandbox
const browser = await puppeteer.launch({executablePath: process.env.PL_CHROMIUM || '/usr/bin/chromium', args,
                                        defaultViewport: null});
const scores = [];
let failed = 0;
try {
  for (const [width, height] of SIZES) {
    const tab = await browser.newPage();
    await tab.setViewport({width, height});
    await tab.goto(pathToFileURL(path.resolve(page)).href);
    await settledAfter(tab, 0);
    const flow = await startFlow(tab, {
      name: `the lesson at ${width}x${height}`,
      config: {extends: 'lighthouse:default',
               settings: {onlyCategories: ['accessibility'], formFactor: width < 600 ? 'mobile' : 'desktop',
                          screenEmulation: {disabled: true}}},
    });
    for (const [name, reach] of STATES) {
      await reach(tab);
      await flow.snapshot({name});
    }
    const result = await flow.createFlowResult();
    for (const step of result.steps) {
      const category = step.lhr.categories.accessibility;
      const score = Math.round(category.score * 100);
      const state = `${step.name} at ${width}x${height}`;
      scores.push([state, score]);
      const ok = score >= floor;
      if (!ok) failed++;
      console.log(`${ok ? 'ok  ' : 'FAIL'} Lighthouse's accessibility score for ${state}: ${score}`);
      for (const ref of category.auditRefs) {
        const audit = step.lhr.audits[ref.id];
        if (ref.weight > 0 && audit.score !== null && audit.score < 1) {
          const where = (audit.details?.items || []).map((item) => item.node?.selector).filter(Boolean).slice(0, 4);
          console.log(`       ${ref.id}: ${audit.title}${where.length ? ' (' + where.join(', ') + ')' : ''}`);
        }
      }
    }
    await tab.close();
  }
} finally {
  await browser.close();
}
console.log(`${scores.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
