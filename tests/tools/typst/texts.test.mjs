// Any text a chat holds, in a message, a name, a title, a dedication or a
// chapter's title, is typeset: books of random texts (texts.mjs) are made
// every way the app makes them, in every face and both layouts, with and
// without the receipt, under every cover design, and as an ebook. A
// failure names the book's seed and the shortest text that alone fails.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { typst, tempDir, write, emojiDir, fontDir, templatesDir } from './support.mjs';
import { typesetSeeds, lookOf, describe, COVERS } from './texts.mjs';

// Books of seeds 0 to 95 (lookOf): every face, layout and receipt eight
// times over, twice of them without a colour emoji face, and every cover
// design at least eight times. Under a minute, half the cores at a time.
const BOOKS = 96;
const jobs = Math.max(2, Math.floor(os.availableParallelism() / 2));

test('books of random texts are made every way: pages, layout, cover sheet, every cover design and ebook', async () => {
  const seeds = Array.from({ length: BOOKS }, (_, i) => ({ seed: i, look: lookOf(i) }));
  assert.ok(new Set(seeds.map((s) => s.look.cover)).size === COVERS.length);
  const failed = await typesetSeeds(seeds, { jobs });
  const again = (f) => `  (again: node tests/tools/typst/templates-fuzz.mjs seed ${f.seed} ${f.seed})`;
  assert.equal(failed.length, 0, `\n${failed.map((f) => `${describe(f)}\n${again(f)}`).join('\n\n')}`);
});

// The word joiners of clusters.typ (see there) print nothing: a text with
// them looks as it does without, where a face draws each of its marks.
// Where none does, the bare cluster falls to another face, space and all,
// and the joiners leave the space to the book's face. Hebrew with its
// points and cantillation, Arabic with its vowels and a keycap among
// Hebrew words keep every mark on its letter.
test('texts with marks after a space, a skin tone after a heart or after another, or marks their faces have keep their look', (t) => {
  const emoji = emojiDir(t);
  const dir = tempDir(t);
  const marked = ['\u05D1\u05BC\u05B0\u05E8\u05B5\u05D0\u05E9\u05B4\u0596\u05D9\u05EA', '\u0643\u064E\u062A\u064E\u0628\u064E \u0645\u064F\u062D\u064E\u0645\u0651\u064E\u062F\u064C', '\u05E9\u05DC\u05D5\u05DD 1\uFE0F\u20E3 \u05E9\u05DC\u05D5\u05DD'];
  for (const text of ['a \u0301b', 'x\u2764\u{1F3FE}', 'ok \u{1F44D}\u{1F3FD}\u{1F3FD}', '\u05E9\u05DC\u05D5\u05DD \uFE0F!', ...marked]) {
    const [bare, kept] = [false, true].map((joined) => {
      const pdf = page(dir, text, { width: '200pt', joined, emoji });
      return spawnSync('pdftoppm', ['-r', '110', pdf], { maxBuffer: 64 << 20 }).stdout;
    });
    assert.ok(kept.equals(bare), `${JSON.stringify(text)} looks otherwise with word joiners`);
  }
});

// typst's layout panics where a line of right-to-left text breaks between
// a space and a mark that extends it, a mark no face joins to the space:
// an ideographic tone mark, or a skin tone where no colour emoji face
// draws it. A page a letter wide breaks every line at its space. While the
// engine still fails on the bare text, this says what the templates keep
// from it.
test('the smallest texts typst itself fails on are kept from it', (t) => {
  const dir = tempDir(t);
  // The mark must be one no face holds: the book's Han faces hold U+302A,
  // so its case is set among the other faces.
  const withoutHan = path.join(dir, 'fonts');
  fs.mkdirSync(withoutHan);
  for (const name of fs.readdirSync(fontDir).filter((name) => !name.startsWith('NotoSerifCJK'))) {
    fs.symlinkSync(path.join(fontDir, name), path.join(withoutHan, name));
  }
  // A letter and a mark its face lacks, before a joiner at the end of a
  // left-to-right line: the letter's run is right to left.
  const cases = [
    { text: '\u0627 \u302A', emoji: emojiDir(t), fonts: withoutHan },
    { text: '\u0627 \u{1F3FE}' },
    { text: 'a \u05D5\u1AB0\u200D', width: '200pt', dir: 'ltr' },
  ];
  for (const { text, emoji, fonts, width = '12pt', dir: direction } of cases) {
    assert.throws(() => page(dir, text, { width, joined: false, emoji, fonts, direction }), /panicked at .*shaping\.rs/,
      `typst no longer fails on ${JSON.stringify(text)}: the word joiners may go`);
    page(dir, text, { width, joined: true, emoji, fonts, direction });
  }
});

/**
 * Compiles a text alone in a paragraph (right to left unless `direction`
 * says) on a page of a width, with the word joiners of clusters.typ or
 * without; returns the PDF, or throws typst's error output.
 */
function page(dir, text, { width, joined, emoji, fonts = fontDir, direction = 'rtl' }) {
  const body = JSON.stringify(text);
  const source = write(dir, 'page.typ', [
    `#import ${JSON.stringify(path.join(templatesDir, 'novel/clusters.typ'))}: whole-clusters`,
    `#set page(width: ${width}, height: 30pt, margin: 0pt)`,
    `#set text(font: ("TeX Gyre Pagella", "Noto Serif Hebrew", "Noto Naskh Arabic", "Noto Color Emoji"), size: 14pt, dir: ${direction})`,
    `#par(${joined ? `whole-clusters(${body})` : body})`,
  ].join('\n'));
  const pdf = path.join(dir, `page-${joined}.pdf`);
  const args = ['--root', '/', '--font-path', fonts, '--ignore-system-fonts', ...(emoji ? ['--font-path', emoji] : [])];
  const run = typst(['compile', ...args, source, pdf]);
  if (run.status !== 0) throw new Error(run.stderr);
  return pdf;
}
