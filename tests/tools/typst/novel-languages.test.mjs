// templates/novel/book.typ and the ebook's description on a chat written in
// one language, for each of the scripts readers write it in: which way a
// message without letters of its own runs, the front matter's direction,
// screen names, names set apart from their messages, capitals, and where
// the lines of scripts without spaces between words break.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { resolved, pdfFonts, typst, tempDir, write, fontDir, emojiFont, emojiDir, templatesDir } from './support.mjs';
import { SAM, MAYA, messages, bookDocument, writeBook, compile, design, pdfText, layoutText, pageWords, allPageWords, FACES } from './novel-support.mjs';

// A chat per language: the user, the other person, a message in words, and
// the dedication. Each also sends an emoji alone and a link alone, which
// have no letters of their own direction.
const chats = [
  { lang: 'Arabic', me: 'مريم الشريف', them: 'كريم', says: 'صباح الخير يا كريم', dedication: 'إلى مريم،', rtl: true },
  { lang: 'Hebrew', me: "ז'ק כהן", them: 'נועה', says: 'מה קורה? נתראה בערב', dedication: 'לנועה,', rtl: true },
  { lang: 'Persian', me: 'علی‌رضا محمدی', them: 'مهسا', says: 'کتاب‌ها را آوردی؟', dedication: 'برای مهسا،', rtl: true },
  { lang: 'Hindi', me: 'प्रिया शर्मा', them: 'राहुल', says: 'कल मिलते हैं', dedication: 'राहुल के लिए', rtl: false },
  { lang: 'Thai', me: 'สมชาย ใจดี', them: 'มาลี', says: 'ไปไหนมา ?', dedication: 'ถึงมาลี', rtl: false },
  { lang: 'Korean', me: '김민수', them: '이지은', says: '너는? 오늘 저녁에 뭐 먹을래?', dedication: '지은에게', rtl: false },
  { lang: 'Japanese', me: '佐藤花子', them: '田中太郎', says: '今日は何時に会える？', dedication: '太郎へ', rtl: false },
  { lang: 'Greek', me: 'Ελένη Παπαδοπούλου', them: 'Γιώργος', says: 'Τι κάνεις;', dedication: 'Για τον Γιώργο', rtl: false },
  { lang: 'Vietnamese', me: 'Nguyễn Thị Hương', them: 'Trần Đức', says: 'Hôm nay mấy giờ?', dedication: 'Gửi anh Đức', rtl: false },
];

function chatBook(t, chat, fields) {
  const me = { id: 'me', name: chat.me, me: true };
  const them = { id: 'them', name: chat.them, me: false };
  return writeBook(t, bookDocument({
    front: { title: chat.me, colophon: '2024', dedication: [chat.dedication] },
    people: [me, them],
    messages: messages([
      ['2024-03-09 09:00', me, chat.says],
      ['2024-03-09 09:10', them, chat.says],
      ['2024-03-09 10:20', me, '👍'],
      ['2024-03-09 11:30', them, 'https://example.com/a'],
      ['2024-03-09 12:40', me, `https://example.com/b ${chat.says}`],
    ]),
    ...fields,
  }));
}

// pdftotext gives a right-to-left word in drawing order.
const written = (text) => (/[\u0590-\u06FF]/.test(text) ? [...text].reverse().join('') : text);
const marks = /[\u200E\u200F\u202A-\u202E\u2066-\u2069\u2060\u00A0]/g;

test('a message without letters of its own runs its sender\'s way, in each face and layout, and in the ebook', (t) => {
  for (const chat of chats) {
    for (const font of FACES) {
      for (const layout of ['novel', 'chatroom']) {
        const where = `${chat.lang}, ${font}, ${layout}`;
        const pdf = compile(t, chatBook(t, chat, { design: design({ font, layout, chapters: 'none' }) }));
        const words = pageWords(pdf, 5).map((w) => ({ ...w, text: w.text.replace(marks, '') })).filter((w) => w.text);
        // The emoji's line and the link's: the time and, in the chat-room
        // layout, the screen name; in the book layout the name where the
        // speaker changes. A right-to-left sender's stand right of the time.
        for (const [time, who] of [['10:20', chat.me], ['11:30', chat.them]]) {
          const at = words.find((w) => w.text === time);
          assert.ok(at, `${where}: the time ${time}`);
          const first = who.split(/\s/)[0];
          const name = words.find((w) => Math.abs(w.yMax - at.yMax) < 4 && written(w.text).replace(':', '').includes(first.slice(0, 2)));
          if (!name) continue; // a name pdftotext parts differently
          // The book layout: name, text, time in reading order; the
          // chat-room layout: time, name, text.
          const right = layout === 'novel' ? chat.rtl : !chat.rtl;
          assert.equal(name.xMin > at.xMax, right, `${where}: the name of ${time} ${right ? 'right' : 'left'} of its time`);
        }
      }
    }
    const description = resolved(chatBook(t, chat, { design: design() }));
    const all = description.chapters.flatMap((c) => c.days.flatMap((d) => d.messages));
    assert.deepEqual(all.map((m) => m.rtl), Array(5).fill(chat.rtl), `${chat.lang}: the ebook's directions`);
  }
});

// typst shaped a keycap on "#" or "*" in a right-to-left run garbled, its
// sign printed again and again; without a colour emoji face, a book with one
// could fail. It prints once, between the words it stood between, or as
// boxes without a colour emoji face, as any keycap does there.
test('a keycap on "#" or "*" among right-to-left words prints once, in its place, with or without a colour emoji face', (t) => {
  const book = writeBook(t, bookDocument({
    messages: messages([
      ['2024-03-09 09:00', SAM, '#\uFE0F\u20E3 \u05DE\u05E1\u05E4\u05E8 \u05E9\u05EA\u05D9\u05D9\u05DD 2\uFE0F\u20E3'],
      ['2024-03-09 09:10', MAYA, '\u0645\u0631\u062D\u0628\u0627 *\uFE0F\u20E3 \u0628\u0643'],
    ]),
    design: design({ chapters: 'none' }),
  }));
  for (const emoji of [emojiDir(t), undefined]) {
    const words = allPageWords(compile(t, book, { emoji })).at(-1);
    const count = (sign) => words.flatMap((w) => [...w.text]).filter((c) => c === sign).length;
    if (!emoji) {
      assert.ok(count('#') <= 1 && count('*') <= 1, `without colour emoji: ${count('#')} "#" and ${count('*')} "*"`);
      continue;
    }
    assert.deepEqual([count('#'), count('*')], [1, 1]);
    // Right to left: pdftotext gives each word's letters from the left.
    const word = (letter) => words.find((w) => w.text.includes(letter));
    assert.ok(word('#').xMin > word('\u05DE').xMax, 'the "#" first, right of the words after it');
    assert.ok(word('*').xMax <= word('\u062D').xMin && word('*').xMin >= word('\u0643').xMax, 'the "*" between its words');
  }
});

test('screen names keep their spaces and joiners outside Latin, Greek and Cyrillic; names stand apart; capitals lose Greek accents', (t) => {
  for (const chat of chats) {
    const pdf = compile(t, chatBook(t, chat, { design: design({ layout: 'chatroom', chapters: 'none', receipt: true }) }));
    const text = pdfText(pdf).replace(marks, '');
    // The line of the user's first message, not the title page's.
    const first = layoutText(pdf).replace(marks, '').split('\n').find((l) => l.includes('9:00')).replace(/\s+/g, ' ');
    const cased = /^[\p{Script=Latin}\p{Script=Greek}\p{Script=Cyrillic}\P{L}]*$/u.test(chat.me);
    if (!cased && /[\u0590-\u06FF]/.test(chat.me)) {
      // "مريم الشريف", not "مريمالشريف"; the Persian name keeps its
      // zero-width non-joiner between its two words.
      // (pdftotext moves a zero-width non-joiner about: compared without.)
      const plain = (s) => s.replace(/\u200C/g, '');
      const drawn = [...plain(chat.me)].reverse().join('');
      const line = plain(first);
      assert.ok(line.includes(plain(chat.me)) || line.includes(drawn), `${chat.lang}: "${chat.me}" as written in "${line}"`);
    }
    if (cased) assert.ok(first.includes(chat.me.replace(/\s/g, '').toLowerCase()), `${chat.lang}: the screen name of ${chat.me} in "${first}"`);
    // The receipt and the small capitals set Greek without its accents.
    if (chat.lang === 'Greek') {
      assert.ok(!/[άέήίόύώΆΈΉΊΌΎΏ]/.test(text.slice(text.indexOf('MESSAGES'))), `${chat.lang}: accents in the receipt's capitals`);
    }
    // A name with letters no small capitals have is set in bold.
    const book = compile(t, chatBook(t, chat, { design: design({ chapters: 'none' }) }));
    // (WenQuanYi Micro Hei, Korean's face, has no bold to set it in.)
    if (!cased && chat.lang !== 'Korean') assert.ok(pdfFonts(book).some((f) => /Bold/.test(f)), `${chat.lang}: a bold name`);
  }
});

test('the title page, the dedication and the receipt\'s title are set in their text\'s direction; joining scripts are never letter-spaced', (t) => {
  for (const chat of chats) {
    const pdf = compile(t, chatBook(t, chat, { design: design({ chapters: 'none', receipt: true }) }));
    const [title, dedication] = [1, 3].map((page) => pageWords(pdf, page));
    // A right-to-left dedication ends with its comma on the left: drawn
    // first, pdftotext gives it at the word's start in drawing order.
    if (chat.rtl) {
      const end = chat.dedication.at(-1);
      const leftmost = [...dedication].sort((a, b) => a.xMin - b.xMin)[0];
      assert.ok(leftmost.text.startsWith(end), `${chat.lang}: the dedication's "${end}" at its left: ${dedication.map((w) => w.text).join(' ')}`);
    }
    // Letter-spaced, a joined or stacked name comes out of pdftotext in
    // many pieces; unspaced it keeps its words. (Hebrew letters are set at
    // a size of their own, which parts them from an apostrophe of the
    // book's size, as in "ז'ק".)
    if (['Arabic', 'Persian', 'Hebrew'].includes(chat.lang)) {
      const receiptTitle = pageWords(pdf, Number(pdfText(pdf).split('\f').length - 1));
      const words = chat.me.split(/\s/).length + 2 * (chat.me.match(/'/g) ?? []).length;
      const top = Math.min(...receiptTitle.map((w) => w.yMin));
      const line = receiptTitle.filter((w) => w.yMin - top < 4);
      assert.ok(line.length <= words + 1, `${chat.lang}: the receipt's title in ${line.length} pieces: ${line.map((w) => w.text).join(' | ')}`);
    }
    assert.ok(title.length > 0, `${chat.lang}: a title page`);
  }
});

test('Thai and Korean lines break only between words, and a spaced "?" or "ๆ" never starts a line, in each face', (t) => {
  const long = {
    Thai: 'รสชาติอาหารวันนี้ดีมาก รสชาติอาหารวันนี้ดีมาก ๆ รสชาติอาหารวันนี้ดีมาก รสชาติดีมาก ?',
    Korean: '우리 내일 아침에 공원에서 산책하고 나서 같이 커피 마시러 갈까 너는 어떻게 생각해?',
  };
  for (const [lang, said] of Object.entries(long)) {
    const words = said.split(' ');
    for (const font of FACES) {
      for (const side of [SAM, MAYA]) {
        const book = writeBook(t, bookDocument({
          // The same message in a narrower measure each time, by a name
          // a letter longer.
          people: [SAM, { ...MAYA, name: 'M'.repeat(12) }],
          messages: messages(Array.from({ length: 8 }, (_, i) => [`2024-03-09 1${i}:00`, side, `${'x'.repeat(i)} ${said}`])),
          design: design({ font, chapters: 'none' }),
        }));
        // Each turnover line's first word is a whole word of the message,
        // never the rest of one.
        const starts = layoutText(compile(t, book)).split('\n').map((l) => l.replace(marks, '').trim().split(/\s+/)[0]).filter((w) => /[\p{Script=Thai}\p{Script=Hangul}?]/u.test(w));
        for (const w of starts) {
          assert.ok(!/^[?ๆ]/.test(w), `${lang}, ${font}: a line starts with "${w}"`);
          assert.ok(words.some((x) => w.startsWith(x)), `${lang}, ${font}: a line starts inside a word: "${w}"`);
        }
      }
    }
  }
});

// Where ICU's dictionary parts two words of a script written without
// spaces between them, in bytes, as the book document carries them.
const unspaced = /[\p{Script=Thai}\p{Script=Lao}\p{Script=Khmer}\p{Script=Myanmar}]/u;
function wordBreaks(text) {
  return [...new Intl.Segmenter('th', { granularity: 'word' }).segment(text)]
    .map(({ index }) => index)
    .filter((at) => at > 0 && unspaced.test(text[at - 1]) && unspaced.test(text[at]))
    .map((at) => Buffer.byteLength(text.slice(0, at)));
}

test('a Thai message breaks its lines only between the words of ICU\'s dictionary, and fills them, in each face and layout', (t) => {
  // Phrases shorter than a line, each of several words.
  const said = ['ผมคิดว่าวันนี้อากาศดีมากเราน่าจะไป', 'เดินเล่นที่สวนสาธารณะด้วยกัน', 'หลังจากทานอาหารกลางวันเสร็จแล้ว',
    'รสชาติอาหารวันนี้ดีมาก ๆ', 'แล้วเธอจะมาถึงกี่โมงเพราะฉันอยากจะรอ', 'เธออยู่ที่หน้าประตูทางเข้าของร้านกาแฟ ?'].join(' ');
  const ends = new Set([0, said.length]);
  for (const { index, segment } of new Intl.Segmenter('th', { granularity: 'word' }).segment(said)) {
    ends.add(index);
    ends.add(index + segment.length);
  }
  const atEnd = (token, from) => [...ends].some((at) => (from ? said.startsWith(token, at) : said.slice(0, at).endsWith(token)));
  for (const font of FACES) {
    for (const layout of ['novel', 'chatroom']) {
      const where = `${font}, ${layout}`;
      const pdf = compile(t, writeBook(t, bookDocument({
        people: [SAM, MAYA],
        messages: messages([
          ['2024-03-09 09:00', SAM, said, { breaks: wordBreaks(said) }],
          ['2024-03-09 09:10', SAM, said, { breaks: wordBreaks(said) }],
          ['2024-03-09 09:20', SAM, 'x'],
        ]),
        // The user's text of a message, with its own breaks.
        edits: { text: { m3: said }, breaks: { m3: wordBreaks(said) } },
        design: design({ font, layout, chapters: 'none' }),
      })));
      // Each line's Thai starts and ends where a word does.
      const lines = layoutText(pdf).split('\n').map((l) => l.replace(marks, '').split(/\s+/).filter((w) => unspaced.test(w)));
      for (const tokens of lines.filter((l) => l.length > 0)) {
        assert.ok(atEnd(tokens[0], true), `${where}: a line starts inside a word: "${tokens[0]}"`);
        assert.ok(atEnd(tokens.at(-1), false), `${where}: a line ends inside a word: "${tokens.at(-1)}"`);
      }
      // A line of a message but its last ends short only where the next
      // line's first word would not have fitted after it.
      const rows = [];
      for (const [page, words] of allPageWords(pdf).entries()) {
        for (const w of words.filter((w) => unspaced.test(w.text))) {
          const row = rows.find((r) => r.page === page && Math.abs(r.y - w.yMin) < 2);
          if (row) row.words.push(w);
          else rows.push({ page, y: w.yMin, words: [w] });
        }
      }
      const right = Math.max(...rows.flatMap((r) => r.words.map((w) => w.xMax)));
      const firstWord = (w) => [...new Intl.Segmenter('th', { granularity: 'word' }).segment(w.text)][0].segment;
      rows.forEach((row, i) => {
        const next = rows[i + 1];
        if (!next || next.page !== row.page || row.words.some((w) => w.text.includes('กาแฟ'))) return;
        const first = next.words.reduce((a, b) => (b.xMin < a.xMin ? b : a));
        const room = right - Math.max(...row.words.map((w) => w.xMax));
        const letters = (text) => text.replace(/\p{M}/gu, '').length;
        const needs = ((first.xMax - first.xMin) * letters(firstWord(first))) / letters(first.text);
        assert.ok(room < needs + 4, `${where}: a line ends ${Math.round(room)}pt short before "${first.text}"`);
      });
    }
  }
});

// The faces of the scripts are one list, script-faces.json, whose names the
// templates and the app's screens take and whose files the build stages:
// a name there that no staged font bears would set its script in whatever
// typst falls back on, and only warn.
test('every face the list of script faces names, beside serif faces, sans faces and in Japanese, is a staged font', (t) => {
  const dir = tempDir(t);
  const source = write(dir, 'faces.typ', [
    `#import ${JSON.stringify(path.join(templatesDir, 'novel/scripts.typ'))}: with-scripts`,
    '#for (face, japanese) in (("TeX Gyre Pagella", false), ("TeX Gyre Pagella", true), ("Instrument Sans", false)) {',
    '  text(font: with-scripts(face, "Noto Color Emoji", japanese: japanese))[a]',
    '}',
  ].join('\n'));
  const run = typst(['compile', '--root', '/', '--font-path', fontDir, '--ignore-system-fonts', '--font-path', emojiFont, source, path.join(dir, 'faces.pdf')]);
  assert.equal(run.status, 0, run.stderr);
  assert.doesNotMatch(run.stderr, /unknown font family/);
});
