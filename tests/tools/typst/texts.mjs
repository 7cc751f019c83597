// Books of random texts made of the pieces real chats hold, typeset every
// way the app typesets a book: the pages, their layout, the cover sheet,
// the gallery of every cover design, and the ebook. A book is made from a
// seed alone, so a failure comes back with its seed; the text at fault is
// then found and shrunk to the shortest text that alone still fails.
// The property test (texts.test.mjs) runs fixed seeds; `make fuzz` runs
// fresh ones (templates-fuzz.mjs) and keeps each failing text in
// fuzz/regressions/templates/, which ctest replays.

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { typstAsync, runAsync, bookArguments, templatesDir, ebookTemplate, emojiFont, pdfPages, solidPng, EBOOK_EXPRESSION, LAYOUT_EXPRESSION } from './support.mjs';

// --- Pieces ---------------------------------------------------------------

// Words of the world's scripts, as people write them (precomposed and
// decomposed, with and without their vowel marks).
const WORDS = [
  'ok', 'yes', 'haha', 'lol', 'Sunday', "don't", 'café', 'cafe\u0301', 'naïve', 'Zürich', 'İstanbul', 'Việt', 'straße',
  'привет', 'спасибо', 'καλημέρα', 'Ελλάδα', 'مرحبا', 'إن شاء الله', 'شكراً', 'فارسی', 'اردو', 'שלום', 'שָׁלוֹם', 'תודה',
  'नमस्ते', 'क्षत्रिय', 'ধন্যবাদ', 'வணக்கம்', 'నమస్కారం', 'ನಮಸ್ಕಾರ', 'നമസ്കാരം', 'નમસ્તે', 'ਸਤਿ ਸ੍ਰੀ ਅਕਾਲ', 'ආයුබෝවන්',
  'สวัสดีครับ', 'ขอบคุณค่ะ', 'ສະບາຍດີ', 'សួស្តី', 'မင်္ဂလာပါ', 'გამარჯობა', 'բարեւ', 'ሰላም', '你好', '谢谢你', 'こんにちは',
  'ありがとう', 'カタカナ', '안녕하세요', '사랑해', 'ܫܠܡܐ', 'ދިވެހި', 'ߒߞߏ', 'ᏣᎳᎩ', 'ⵜⴰⵎⴰⵣⵉⵖⵜ', '𝓗𝓮𝓵𝓵𝓸', 'ＡＢＣ', 'Z̤͔ͧ̑a̲l̻g̐o͔̤',
  '42', '٤٢', '१२', '3.14', '1,000,000', '½', '²', '€20', '$5', '£', '№', '℃',
];

// Emoji whole and in pieces: skin tones, joined families, flags, keycaps,
// tag sequences, and the modifiers, selectors and joiners alone.
const EMOJI = [
  '😂', '🙂', '❤️', '❤', '👍', '👍🏽', '👋🏿', '🙏🏻', '👨‍👩‍👧‍👦', '👩🏽‍💻', '🧑🏾‍🤝‍🧑🏻', '🏳️‍🌈', '🏴‍☠️', '🇺🇸', '🇯🇵', '🇪🇺',
  '🇺', '1️⃣', '#️⃣', '*️⃣', '🏴󠁧󠁢󠁳󠁣󠁴󠁿', '🏴󠁧󠁢󠁥󠁮󠁧󠁿', '☺︎', '✌️', '🫠', '🥹', '🪿',
  '🏾', '🏻', '\uFE0F', '\uFE0E', '\u200D', '\u{E0067}', '\u{E007F}', '\u20E3', '\u0301', '\u0308', '\u0654', '\u302A',
  '\u0903', '\u0E33', '\u{1E8D0}', '\u{E0100}', '\u200C', '\u034F',
];

// Marks of direction, spaces and breaks that print nothing or little.
const INVISIBLE = [
  '\u200E', '\u200F', '\u061C', '\u202A', '\u202B', '\u202C', '\u202D', '\u202E', '\u2066', '\u2067', '\u2068', '\u2069',
  '\u00AD', '\u00A0', '\u202F', '\u200B', '\u2060', '\uFEFF', '\u2028', '\u2029', '\u0085', '\t', '\n', '\r\n', '\r',
  '\u3000', '\u2003', '\u2007', '\u0001', '\u001B', '\u007F', '\uFFFD', '\uFFFF', '\uE000', '\uF8FF', '\u{50000}',
];

// Long words, links, quotes and the characters typst's markup gives a
// meaning to.
const ODD = [
  'a'.repeat(80), 'Hahahahahahahahahahahahahahahahahahahahahahahahahahaha', 'ممممممممممممممممممممممممممممممممممممممممم',
  'https://example.com/some/very/long/path/to/a/page?with=query&and=more#fragment', 'https://x.y/z?q=1&a=%20',
  'www.example.org', 'someone@example.com', '+1 (555) 010-2030', '+44 7700 900123', '0123456789012345678901234567890',
  '“', '”', '‘', '’', '«', '»', '„', '"', "'", '「', '」', '...', '…', '—', '–', '-', '!?', '‽',
  '#', '$', '*', '_', '`', '<', '>', '@', '=', '+', '/', '\\', '[', ']', '{', '}', '~', ':', ';', '%', '&',
  '#set page(width: 1pt)', '$x^2$', '`raw`', '<label>', '@ref', '// not a comment', '/* no */', '#{panic()}',
  '= Heading', '- item', '+ item', '\\u{41}', '"quoted"', '*bold*', '_under_',
];

const KINDS = [WORDS, WORDS, WORDS, EMOJI, EMOJI, INVISIBLE, ODD];
const SEPARATORS = [' ', ' ', ' ', ' ', ' ', '', '', '\n', '  ', ', ', '. '];

// --- Random ---------------------------------------------------------------

/** A generator of numbers in [0, 1) from a 32-bit seed (mulberry32). */
export function random(seed) {
  let a = seed >>> 0;
  const next = () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const int = (n) => Math.floor(next() * n);
  return { next, int, pick: (list) => list[int(list.length)], chance: (p) => next() < p };
}

/** A text of `count` pieces, most of them words, joined as people join them. */
function pieces(r, count) {
  let text = '';
  for (let i = 0; i < count; i++) {
    if (i > 0) text += r.pick(SEPARATORS);
    text += r.pick(r.pick(KINDS));
  }
  return text;
}

/** A message's text: mostly short, sometimes long, now and then one emoji. */
function messageText(r) {
  const roll = r.next();
  if (roll < 0.1) return r.pick(EMOJI);
  if (roll < 0.85) return pieces(r, 1 + r.int(12));
  return pieces(r, 20 + r.int(80));
}

// --- Books ----------------------------------------------------------------

export const FACES = ['pagella', 'garamond', 'libertinus'];
export const LAYOUTS = ['novel', 'chatroom'];
export const COVERS = ['cloth', 'paper', 'monogram', 'bubble', 'calendar', 'split', 'typewriter', 'minimal', 'receipt', 'photo', 'custom'];
const COLOURS = ['oxblood', 'navy', 'forest', 'plum', 'sky', 'sand', 'ink'];
const CUSTOM_FACES = ['pagella', 'garamond', 'libertinus', 'modern', 'mono'];

/**
 * The look of book number `index` of a run: each twelve books go through
 * every face in both layouts with and without the receipt, the designs of
 * the cover go round, and every fourth twelve is made without a colour
 * emoji face, as on a computer that has none.
 */
export function lookOf(index) {
  return {
    face: FACES[index % 3],
    layout: LAYOUTS[Math.floor(index / 3) % 2],
    receipt: Math.floor(index / 6) % 2 === 0,
    cover: COVERS[index % COVERS.length],
    emoji: Math.floor(index / 12) % 4 !== 3,
  };
}

/** A design of the look, with a cover picture for the photo design. */
function design(r, look, picture) {
  return {
    font: look.face,
    chapters: r.pick(['month', 'year', 'none']),
    receipt: look.receipt,
    layout: look.layout,
    colourCoding: r.chance(0.5),
    cover: {
      style: look.cover,
      color: r.pick(COLOURS),
      ...(look.cover === 'photo' ? { image: picture, fit: r.pick(['framed', 'bleed']) } : {}),
      custom: { background: '#6b1f24', ink: '#efe6d2', font: r.pick(CUSTOM_FACES), position: r.pick(['top', 'middle', 'bottom']) },
    },
  };
}

/** A day "yyyy-MM-dd" `n` days after 2023-11-20. */
function dayAfter(n) {
  return new Date(Date.UTC(2023, 10, 20) + n * 86400000).toISOString().slice(0, 10);
}

/**
 * The book document of a seed: random people, messages, front matter,
 * chapters and receipt lines, in the given look.
 *
 * - seed (int): the seed.
 * - look: { face, layout, receipt, cover } (lookOf).
 * - picture (str): a PNG file for the photo design.
 */
export function randomBook(seed, look, picture) {
  const r = random(seed);
  const names = () => (r.chance(0.15) ? r.pick(EMOJI) : pieces(r, 1 + r.int(3)));
  const people = [{ id: 'me', name: names(), me: true }];
  for (let i = 1, n = 1 + r.int(4); i <= n; i++) people.push({ id: `p${i}`, name: names(), me: false });
  const count = 20 + r.int(40);
  let day = r.int(30);
  let minute = 8 * 60;
  const messages = [];
  for (let i = 0; i < count; i++) {
    if (r.chance(0.2)) {
      day += 1 + r.int(r.chance(0.2) ? 200 : 5);
      minute = 7 * 60 + r.int(600);
    }
    minute = Math.min(minute + r.int(90), 23 * 60 + 59);
    // Now and then a clock that does not read, in any script: its time is
    // left out.
    const clock = r.chance(0.03) ? pieces(r, 1) : `T${String(Math.floor(minute / 60)).padStart(2, '0')}:${String(minute % 60).padStart(2, '0')}:00`;
    const at = `${dayAfter(day)}${clock}`;
    const message = { id: `m${i}`, at, from: r.pick(people).id };
    if (r.chance(0.93)) message.text = messageText(r);
    if (r.chance(0.08)) message.media = [r.pick(['photo', 'video', 'voice memo', 'sticker', pieces(r, 1)])];
    if (r.chance(0.03)) {
      message.from = `stranger${i}`;
      message.who = names();
    }
    messages.push(message);
  }
  const edits = {};
  if (r.chance(0.4)) {
    const starts = [...new Set([0, ...Array.from({ length: 1 + r.int(3) }, () => r.int(count))])].sort((a, b) => a - b);
    edits.chapters = starts.map((i) => ({ start: `m${i}`, title: pieces(r, 1 + r.int(5)) }));
  }
  if (r.chance(0.2)) edits.inserts = [{ before: `m${r.int(count)}`, kind: 'page', text: pieces(r, 1 + r.int(20)) }];
  if (r.chance(0.2)) edits.words = [r.pick(WORDS)];
  if (r.chance(0.2)) edits.emphasis = [{ id: `m${r.int(count)}` }];
  // A phrase in bold: any stretch of a message, even one that parts a
  // letter from its marks.
  const marked = messages[r.int(count)];
  if (marked.text && r.chance(0.3)) {
    const points = [...marked.text];
    const start = r.int(points.length);
    const phrase = points.slice(start, start + 1 + r.int(points.length - start)).join('');
    edits.emphasis = [...(edits.emphasis ?? []), { id: marked.id, phrase }];
  }
  const book = {
    format: 1,
    style: 'novel',
    front: {
      title: r.chance(0.05) ? '' : pieces(r, 1 + r.int(6)),
      colophon: r.chance(0.3) ? '' : pieces(r, 1 + r.int(8)),
      dedication: Array.from({ length: r.int(4) }, () => pieces(r, r.int(8))),
    },
    people,
    messages,
    edits,
    design: design(r, look, picture),
  };
  if (look.receipt) {
    book.design.receiptLines = Array.from({ length: r.int(5) }, () => [pieces(r, 1 + r.int(3)), pieces(r, 1 + r.int(3))]);
  }
  return book;
}

// --- The texts of a book, one at a time ------------------------------------

/** Every text of a book with where it stands: [{ where, text }]. */
export function textsOf(book) {
  const texts = [
    { where: 'title', text: book.front.title },
    { where: 'colophon', text: book.front.colophon },
    ...book.front.dedication.map((text) => ({ where: 'dedication', text })),
    ...book.people.map((p) => ({ where: 'name', text: p.name })),
    ...book.messages.filter((m) => m.who !== undefined).map((m) => ({ where: 'name', text: m.who })),
    ...book.messages.filter((m) => m.text !== undefined).map((m) => ({ where: 'message', text: m.text })),
    ...book.messages.flatMap((m) => m.media ?? []).map((text) => ({ where: 'media', text })),
    ...(book.edits.chapters ?? []).map((c) => ({ where: 'chapter', text: c.title })),
    ...(book.edits.inserts ?? []).map((i) => ({ where: 'page', text: i.text })),
    ...(book.design.receiptLines ?? []).flat().map((text) => ({ where: 'receipt', text })),
  ];
  return texts.filter((t) => t.text !== '');
}

/**
 * A book of one text in one place, every other text plain: what a failing
 * text is tried and shrunk in, and what a kept regression is replayed in.
 *
 * - where (str): title, colophon, dedication, name, message, media,
 *   chapter, page or receipt.
 * - text (str): the text.
 * - look: { face, layout, receipt, cover }.
 * - picture (str): a PNG file for the photo design.
 */
export function bookOfOne({ where, text, look }, picture) {
  const plain = 'Sam';
  const at = (n) => `2024-03-0${n}T09:1${n}:00`;
  const book = {
    format: 1,
    style: 'novel',
    front: { title: where === 'title' ? text : plain, colophon: where === 'colophon' ? text : '', dedication: where === 'dedication' ? [text] : [] },
    people: [
      { id: 'me', name: plain, me: true },
      { id: 'p1', name: where === 'name' ? text : 'Maya', me: false },
    ],
    messages: [
      { id: 'm1', at: at(1), from: 'p1', text: where === 'message' ? text : 'Hello there', ...(where === 'media' ? { media: [text] } : {}) },
      { id: 'm2', at: at(2), from: 'me', text: 'See you soon' },
    ],
    edits: {},
    design: design(random(1), look, picture),
  };
  if (where === 'chapter') book.edits.chapters = [{ start: 'm1', title: text }, { start: 'm2', title: plain }];
  if (where === 'page') book.edits.inserts = [{ before: 'm2', kind: 'page', text }];
  if (where === 'receipt') book.design.receiptLines = [[text, text], [plain, text]];
  return book;
}

// --- Typesetting, every way the app does ---------------------------------

const coreTool = () => path.join(process.env.QUORVEL_STAGE ?? '', 'libexec/quorvel/brimlow-core');

/** A run's failure as one line for a report: the first error, or the panic. */
function failureLine(run) {
  const lines = run.stderr.split('\n');
  const line = lines.find((l) => /panicked|^error|^Error/.test(l)) ?? lines.find((l) => l.trim()) ?? '';
  return `${line.trim()}${run.signal ? ` (signal ${run.signal})` : ` (status ${run.status})`}`;
}

/** Limits how many runs go at once. */
export function pool(jobs) {
  let active = 0;
  const waiting = [];
  const done = () => {
    active -= 1;
    waiting.shift()?.();
  };
  return async (task) => {
    if (active >= jobs) await new Promise((go) => waiting.push(go));
    active += 1;
    try {
      return await task();
    } finally {
      done();
    }
  };
}

const novel = path.join(templatesDir, 'novel/book.typ');
const cover = path.join(templatesDir, 'novel/cover.typ');

/**
 * Typesets a book document every way the app does, in `dir`: the PDF, the
 * layout query, the cover sheet for its page count, the gallery of every
 * design, and the ebook through the message tool. Returns the failures,
 * [{ step, line }], none when everything was made.
 *
 * - file (str): the book document.
 * - dir (str): a folder for the outputs.
 * - emoji (str, undefined): the folder of the colour emoji font.
 * - limit (function): the pool the runs go through.
 */
export async function typesetEverything(file, dir, emoji, limit) {
  const args = bookArguments(file, emoji);
  const failures = [];
  const step = async (name, make) => {
    const run = await limit(make);
    const failed = run.status !== 0 || run.signal || /panicked/.test(run.stderr);
    if (failed) failures.push({ step: name, line: failureLine(run) });
    return failed ? undefined : run;
  };
  const pdf = path.join(dir, 'book.pdf');
  const resolvedFile = path.join(dir, 'ebook.resolved.json');
  await Promise.all([
    step('book', () => typstAsync(['compile', ...args, novel, pdf])).then(async (run) => {
      const pages = run ? pdfPages(pdf) : 40;
      await step('cover', () => typstAsync(['compile', ...args, '--input', `pages=${Math.max(pages, 40)}`, cover, path.join(dir, 'cover.pdf')]));
    }),
    step('layout', () => typstAsync(['eval', ...args, LAYOUT_EXPRESSION, '--in', novel])),
    step('gallery', () => typstAsync(['compile', ...args, '--input', 'gallery=true', cover, path.join(dir, 'gallery.pdf')])),
    step('ebook', () => typstAsync(['eval', ...bookArguments(file), EBOOK_EXPRESSION, '--in', ebookTemplate])).then(async (run) => {
      if (!run) return;
      fs.writeFileSync(resolvedFile, run.stdout);
      await step('epub', () => runAsync(coreTool(), ['ebook', '--resolved', resolvedFile, '--id', 'chat', '--out', path.join(dir, 'book.epub')]));
    }),
  ]);
  return failures;
}

// --- Shrinking -------------------------------------------------------------

/**
 * The shortest text, by whole code points, that still `fails`: parts of
 * the text are taken away while it still does (delta debugging), so that
 * taking away any one more code point would make it pass.
 *
 * - text (str): a text that fails.
 * - fails (async function): text => whether it fails.
 */
export async function shrink(text, fails) {
  let points = [...text];
  let parts = 2;
  while (points.length >= 2) {
    const size = Math.ceil(points.length / parts);
    let smaller = false;
    for (let start = 0; start < points.length; start += size) {
      const rest = [...points.slice(0, start), ...points.slice(start + size)];
      if (rest.length > 0 && (await fails(rest.join('')))) {
        points = rest;
        parts = Math.max(parts - 1, 2);
        smaller = true;
        break;
      }
    }
    if (!smaller) {
      if (parts >= points.length) break;
      parts = Math.min(points.length, parts * 2);
    }
  }
  return points.join('');
}

/** A text written so that every character can be read: JSON with \u escapes beyond ASCII. */
export function spelled(text) {
  return JSON.stringify(text).replace(/[^\x20-\x7e]/gu, (c) => `\\u{${c.codePointAt(0).toString(16).toUpperCase()}}`);
}

// --- Runs --------------------------------------------------------------------

/**
 * A folder for a run's files, removed by `clean`, with a cover picture and
 * a folder linking the colour emoji font as the app's (none without it).
 */
export function workFolder() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvel-texts-'));
  const picture = solidPng(path.join(dir, 'picture.png'), 40, 64, [40, 90, 160]);
  let emoji;
  if (fs.existsSync(emojiFont)) {
    emoji = path.join(dir, 'emoji');
    fs.mkdirSync(emoji);
    fs.symlinkSync(emojiFont, path.join(emoji, path.basename(emojiFont)));
  }
  return { dir, picture, emoji, clean: () => fs.rmSync(dir, { recursive: true, force: true }) };
}

/**
 * Typesets the books of some seeds, `jobs` runs at a time, and for each book
 * that fails finds the texts at fault and shrinks them. Returns the
 * failures: [{ seed, look, book, failures, found }] where `found` holds, for each
 * way the book failed that some text does alone, { where, text, look,
 * failures }: the shortest text that alone fails that way.
 *
 * - seeds: [{ seed, look }].
 * - options: { jobs, onBook (called with the seed and its failures after each book) }.
 */
export async function typesetSeeds(seeds, { jobs, onBook = () => {} }) {
  const work = workFolder();
  const { picture } = work;
  const limit = pool(jobs);
  const failed = [];
  try {
    await Promise.all(seeds.map(async ({ seed, look }) => {
      const dir = fs.mkdtempSync(path.join(work.dir, `${seed}-`));
      const book = randomBook(seed, look, picture);
      const file = path.join(dir, 'book.json');
      fs.writeFileSync(file, JSON.stringify(book));
      const failures = await typesetEverything(file, dir, look.emoji ? work.emoji : undefined, limit);
      onBook(seed, failures);
      if (failures.length > 0) {
        failed.push({ seed, look, book, failures, found: await textsAtFault(book, look, failures, dir, work, limit) });
      }
      fs.rmSync(dir, { recursive: true, force: true });
    }));
  } finally {
    work.clean();
  }
  return failed.sort((a, b) => a.seed - b.seed);
}

/**
 * Whether a book of one text fails: its failures, none when it is made.
 *
 * - one: { where, text, look } (bookOfOne), or { book, look } for texts
 *   that fail only together, in the book document given.
 * - dir (str): a folder for its files.
 * - work: the run's workFolder.
 * - limit (function): the pool the runs go through.
 */
export async function failuresOfOne(one, dir, work, limit) {
  const folder = fs.mkdtempSync(path.join(dir, 'one-'));
  try {
    const file = path.join(folder, 'book.json');
    fs.writeFileSync(file, JSON.stringify(one.book ?? bookOfOne(one, work.picture)));
    return await typesetEverything(file, folder, one.look.emoji ? work.emoji : undefined, limit);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

/**
 * For each step of the book that failed, the first text of the book that
 * alone fails it, shrunk: a book may fail in two places for two reasons.
 */
async function textsAtFault(book, look, failures, dir, work, limit) {
  const unexplained = new Set(failures.map((f) => f.step));
  const found = [];
  for (const { where, text } of textsOf(book)) {
    if (unexplained.size === 0) break;
    const alone = (await failuresOfOne({ where, text, look }, dir, work, limit)).map((f) => f.step);
    const step = alone.find((s) => unexplained.has(s));
    if (step === undefined) continue;
    const failsThere = async (t) => (await failuresOfOne({ where, text: t, look }, dir, work, limit)).some((f) => f.step === step);
    const shortest = await shrink(text, failsThere);
    const failed = await failuresOfOne({ where, text: shortest, look }, dir, work, limit);
    for (const f of failed) unexplained.delete(f.step);
    unexplained.delete(step);
    found.push({ where, text: shortest, look, failures: failed });
  }
  return found;
}

/** A look in words. */
export function lookLine(look) {
  return `${look.face}, ${look.layout}, ${look.receipt ? 'with' : 'without'} receipt, cover ${look.cover}, ${look.emoji ? 'with' : 'without'} colour emoji`;
}

/** A failure as lines for a report. */
export function describe({ seed, look, failures, found }) {
  const lines = [`seed ${seed}: ${lookLine(look)}`];
  for (const f of failures) lines.push(`  ${f.step}: ${f.line}`);
  for (const one of found) {
    lines.push(`  fails alone as the ${one.where}: ${spelled(one.text)}`);
    for (const f of one.failures) lines.push(`    ${f.step}: ${f.line}`);
  }
  if (found.length === 0) lines.push('  no text of the book fails alone');
  return lines.join('\n');
}
