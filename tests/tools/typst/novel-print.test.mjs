// templates/novel/book.typ: the receipt page, the print-only inputs of a
// volume (volume, volumes, first-chapter, from, to, pad), and the panics
// that name what is wrong with a document or an input.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { typst, tempDir, pdfPages, pdfFonts, sampleBook, emojiDir } from './support.mjs';
import {
  template, sample, design, SAM, MAYA, messages, bookDocument, writeBook, sampleVariant, compile, compileFailure,
  layout, pageTexts, pageWords, lines, bodyLines, FACES, pdfText, allPageWords,
} from './novel-support.mjs';

// A receipt page's lines as pdftotext reads them, the letter-spaced title
// closed up and the dotted leaders written as one ellipsis.
const receipt = (page) => [page[0].replace(/\s+/g, ''), ...page.slice(1).map((line) => line.replace(/(\s*\.)+\s*/, ' … '))];

// A name as capitals and small capitals set it: Greek without its accents.
const capitals = (name) => name.normalize('NFD').replace(/(\p{Script=Greek})\u0301/gu, '$1').normalize('NFC');

const receiptLines = [['Reply time, you', '4 min'], ['Longest streak', '41 days'], ['Sorrys', '12 you, 9 Maya']];

describe('the receipt', () => {
  test('a page at the back: the count of messages in the range, then the lines, in capitals', (t) => {
    const book = writeBook(t, bookDocument({
      messages: messages([
        ['2023-12-31 23:00', SAM, 'before the range'],
        ['2024-01-01 09:00', SAM, 'one'],
        ['2024-01-02 09:00', MAYA, 'two'],
        ['2024-01-03 09:00', SAM, 'hidden'],
        ['2024-01-04 09:00', MAYA, undefined, { media: ['photo'] }],
      ]),
      edits: { range: { from: '2024-01-01' }, hidden: ['m4'] },
      design: design({ receipt: true, receiptLines }),
    }));
    const texts = pageTexts(compile(t, book)).map(lines);
    assert.deepEqual(receipt(texts.at(-1)), [
      'SAM&MAYA',
      'January 1, 2024 – January 4, 2024',
      'MESSAGES … 3',
      'REPLY TIME, YOU … 4 MIN',
      'LONGEST STREAK … 41 DAYS',
      'SORRYS … 12 YOU, 9 MAYA',
    ]);
  });

  test('without lines the receipt still counts the messages; switched off, there is none', (t) => {
    const rows = messages([['2024-01-01 09:00', SAM, 'one'], ['2024-01-02 09:00', MAYA, 'two']]);
    const last = (fields) => pageTexts(compile(t, writeBook(t, bookDocument({ messages: rows, design: design(fields) })))).map(lines).at(-1);
    assert.deepEqual(receipt(last({ receipt: true })), [
      'SAM&MAYA',
      'January 1, 2024 – January 2, 2024',
      'MESSAGES … 2',
    ]);
    assert.ok(!last({ receipt: false, receiptLines }).some((line) => line.startsWith('MESSAGES')));
    assert.ok(!pageTexts(compile(t, writeBook(t, bookDocument({ messages: rows })))).join('').includes('MESSAGES'), 'no design, no receipt');
  });
});

describe('names in the receipt', () => {
  // Each reply time names someone in another script; the figure is the
  // line's number (the count of messages is 1), so the line is found by it.
  const names = ['Zoë Lefèvre', 'Ζωή', 'Зоя', '陈波', '김민', 'ซอย', 'נועה', 'زوي'];

  test('print as written, in any script, each before its figure', (t) => {
    const book = writeBook(t, bookDocument({
      messages: messages([['2024-01-01 09:00', SAM, 'one']]),
      design: design({ receipt: true, receiptLines: names.map((name, i) => [`Reply time, ${name}`, `${i + 2} min`]) }),
    }));
    const file = compile(t, book);
    const words = pageWords(file, pdfPages(file));
    names.forEach((name, i) => {
      const figure = words.find((w) => w.text === String(i + 2));
      assert.ok(figure, `the figure of ${name}`);
      const line = words.filter((w) => Math.abs(w.yMax - figure.yMax) < 6 && !/^(REPLY|TIME,|MIN|[.·]+|\d+)$/.test(w.text));
      const letters = [...capitals(name).toUpperCase()].filter((c) => c !== ' ');
      const printed = line.map((w) => w.text).join('');
      // Letters as pdftotext reads them: a right-to-left name may come out
      // in reading or in drawing order.
      for (const c of letters) assert.ok(printed.includes(c), `${c} of ${name} in "${printed}"`);
      // A Hebrew or Arabic name used to take its figure into its own
      // direction and print it before the name, on the leader's far side.
      for (const w of line) assert.ok(w.xMax < figure.xMin, `${name}: "${w.text}" ends before its figure`);
    });
    // Scripts no face of the book has are drawn by the fonts staged for
    // them, not left as empty boxes.
    const fonts = pdfFonts(file).join(' ');
    assert.match(fonts, /NotoSerifCJK/i);
    assert.match(fonts, /Loma/);
  });
});

describe('the world\'s scripts', () => {
  // A name and a message in each script a chat may hold. pdftotext splits
  // and repeats the clusters of the scripts that draw a vowel before its
  // consonant or stack their letters (marked false): their letters are
  // looked for, not their words. The Arabic has no lam-alef, which
  // pdftotext reads back in the wrong order.
  const scripts = [
    ['نور حداد', 'هل نلتقي في السابعة؟', true],
    ['נועה כהן', 'מה קורה? נתראה בערב 😂', true],
    ['Sam', 'أنا في الطريق', true],
    ['רון', 'ok, see you', true],
    ['अनन्या', 'कल मिलते हैं', true],
    ['অর্পিতা', 'আমি আসছি', false],
    ['கவிதா', 'நாளை சந்திப்போம்', false],
    ['ნინო', 'გამარჯობა მეგობარო', true],
    ['Անի', 'Բարև ընկեր', true],
    ['ሰላም', 'እንዴት ነህ', true],
    ['សុខា', 'សួស្តី មិត្ត', false],
    ['Ζωή', 'Καλημέρα φίλε μου', true],
    ['Зоя', 'Привет, как дела?', true],
    ['శ్రీ', 'రేపు కలుద్దాం', true],
    ['ગીતા', 'કાલે મળીએ', true],
    ['ਹਰਪ੍ਰੀਤ', 'ਕੱਲ੍ਹ ਮਿਲਾਂਗੇ', true],
    ['ರಾಜು', 'ನಾಳೆ ಸಿಗೋಣ', true],
    ['മീര', 'നാളെ കാണാം', true],
    ['නිමල්', 'හෙට හමුවෙමු', true],
    ['ສົມ', 'ສະບາຍດີ ເພື່ອນ', true],
    ['မောင်', 'မင်္ဂလာပါ', false],
  ];
  const rtl = /^[^\p{L}]*[\p{Script=Arabic}\p{Script=Hebrew}]/u;
  // Every message opens a change of speaker, so each prints its name and
  // its time; the times are told apart by their minutes.
  const speakers = scripts.map(([name], i) => (name === 'Sam' ? SAM : { id: `p${i}`, name, me: false }));
  const people = [SAM, ...speakers.filter((p) => p !== SAM), MAYA];
  const hour = (i) => 10 + Math.floor(i / 2);
  const minute = (i, reply) => String(10 + (i % 2) * 30 + (reply ? 10 : 0));
  const rows = scripts.flatMap(([, text], i) => [
    [`2024-03-09 ${hour(i)}:${minute(i)}`, speakers[i], text],
    [`2024-03-09 ${hour(i)}:${minute(i, true)}`, [speakers[i], speakers[i + 1]].includes(SAM) ? MAYA : SAM, 'ok'],
  ]);
  const timeOf = (i) => `${hour(i) > 12 ? hour(i) - 12 : hour(i)}:${minute(i)}`;
  // A word as written: pdftotext gives a right-to-left word in drawing order.
  const written = (w) => (/[\u0590-\u06FF]/.test(w.text) ? [...w.text].reverse().join('') : w.text);
  const within = (word, letters) => [...capitals(written(word)).toLowerCase()].every((c) => c === ':' || capitals(letters).toLowerCase().includes(c));

  // Arabic printed in DejaVu Sans Mono; a Hebrew or Arabic message split
  // its time around it ("9:12 😂 ?מה קורה pm"), and a name ran into it.
  test('each prints in a serif face drawn for it, as written, its name first and its time whole after it, in each face and layout', (t) => {
    const emoji = emojiDir(t);
    for (const font of FACES) {
      for (const layout of ['novel', 'chatroom']) {
        const where = `${font}, ${layout}`;
        const book = writeBook(t, bookDocument({ people, messages: messages(rows), design: design({ font, layout }) }));
        const file = compile(t, book, { emoji });
        const fonts = pdfFonts(file);
        assert.ok(!fonts.some((f) => /Mono|LastResort|NotoSans/.test(f)), `${where}: ${fonts.join(' ')}`);
        // The marks of direction print nothing; pdftotext keeps them.
        const marks = /[\u200E\u200F\u202A-\u202E\u00A0]/g;
        const pages = allPageWords(file).map((page) =>
          page.map((w) => ({ ...w, text: w.text.replace(marks, '') })).filter((w) => w.text !== ''));
        const text = pdfText(file).replace(marks, '').replace(/\s+/g, ' ');
        scripts.forEach(([, message, clean], i) => {
          const rightToLeft = rtl.test(message);
          if (clean) assert.ok(text.includes(message.replace(' 😂', '')), `${where}: "${message}" as written`);
          // A screen name in Latin, Greek or Cyrillic runs its words
          // together in lower case; in any other script it stays as written,
          // its spaces and every letter's vowel signs and marks kept
          // ("अनन्या", not "अननय"; "نور حداد", not "نورحداد").
          const who = speakers[i].name;
          const cased = /^[\p{Script=Latin}\p{Script=Greek}\p{Script=Cyrillic}\P{L}]*$/u.test(who);
          const screen = cased ? who.replace(/\s/g, '').toLowerCase() : who;
          // (pdftotext may part a conjunct's letters with a space.)
          if (clean && layout === 'chatroom') assert.ok((cased ? text : text.replace(/\s/g, '')).includes(cased ? screen : screen.replace(/\s/g, '')), `${where}: the screen name ${screen}`);
          else for (const c of message.replace(/\s/g, '')) assert.ok(text.includes(c), `${where}: ${c} of "${message}"`);
          // The message's line, in reading order.
          const words = pages.find((page) => page.some((w) => w.text === timeOf(i)));
          assert.ok(words, `${where}: the time ${timeOf(i)}`);
          const time = words.find((w) => w.text === timeOf(i));
          const middle = (w) => (w.yMin + w.yMax) / 2;
          const line = words
            // An emoji's box reaches into the lines around it.
            .filter((w) => middle(w) > time.yMin - 3 && middle(w) < time.yMax + 3 && !/^\p{Extended_Pictographic}+$/u.test(w.text))
            .sort((a, b) => (rightToLeft ? b.xMin - a.xMin : a.xMin - b.xMin));
          const at = line.indexOf(time);
          const noon = line[rightToLeft ? at - 1 : at + 1];
          assert.ok(noon && /^[ap]m$/.test(noon.text) && noon.xMin - time.xMax < 3, `${where}: ${timeOf(i)} whole: ${line.map(written).join(' ')}`);
          const [first, last] = rightToLeft ? [noon, time] : [time, noon];
          if (layout === 'novel') {
            // Name, text, time, in the message's reading order.
            assert.ok(line.at(-1) === last && line.at(-2) === first, `${where}: the time ends "${line.map(written).join(' ')}"`);
            assert.ok(within(line[0], who), `${where}: ${who} first in "${line.map(written).join(' ')}"`);
          } else {
            // Time, name, text.
            assert.ok(line[0] === first && line[1] === last, `${where}: the time starts "${line.map(written).join(' ')}"`);
            assert.ok(within(line[2], screen), `${where}: ${who} after the time in "${line.map(written).join(' ')}"`);
          }
        });
      }
    }
  });
});

describe('letters that stand taller than the book\'s', () => {
  // Devanagari's headline and vowel signs and Hangul's full em stood a size
  // larger than the words beside them, and an Arabic descender touched the
  // Devanagari vowel signs on the line below. Their runs are set a size
  // smaller: a word's box, drawn from its face's own height, shows it
  // against the box of the book's own words on the same page. An accent
  // written apart from its letter in such a message stays on its letter.
  // A chapter's title is sized alike, against its own Latin word. Their
  // runs are set in their own faces, spaces and all, and the spaces
  // between their words stay as wide as the book face's.
  test('are set a size smaller, in every face, where a message, a name or a heading holds them, and keep the book\'s spaces', (t) => {
    const priya = { id: '+91980001', name: 'प्रिया', me: false };
    const minsu = { id: '+82100001', name: '김민수', me: false };
    const book = (font) => writeBook(t, bookDocument({
      people: [SAM, priya, minsu],
      messages: messages([
        ['2024-03-09 10:00', SAM, 'اشتقت لك كثيراً، متى ترجع من السفر؟ أخبرني قبل أن تحجز التذاكر حتى أرتب البيت'],
        ['2024-03-09 10:01', priya, 'ठीक है, सात बजे मिलते हैं'],
        ['2024-03-09 10:02', minsu, '좋아, 일곱 시에 보자'],
        ['2024-03-09 10:03', SAM, 'see you all at seven then'],
        ['2024-03-09 10:04', minsu, '좋아 e\u0301te\u0301 then'],
      ]),
      design: design({ font, chapters: 'none' }),
      edits: { chapters: [{ start: 'm1', title: 'Seoul 서울' }] },
    }));
    for (const font of FACES) {
      const words = allPageWords(compile(t, book(font))).flat();
      const height = (w) => w.yMax - w.yMin;
      // Korean words come out of pdftotext with the joiners that hold them.
      const bare = (w) => w.text.replaceAll('\u2060', '');
      const inBody = (w) => !['Seoul', '서울'].includes(bare(w));
      const tallest = (pattern) => Math.max(...words.filter((w) => inBody(w) && pattern.test(w.text)).map(height));
      // The box of the message's own words, not the heading's small capitals.
      const em = height(words.find((w) => w.text === 'seven'));
      // Drawn at the book's size, a Devanagari word's box is 1.55 of the
      // book's and a Hangul one's 1.0.
      assert.ok(tallest(/\p{Script=Devanagari}/u) / em < 1.45, `${font}: Devanagari at ${tallest(/\p{Script=Devanagari}/u) / em}`);
      assert.ok(tallest(/\p{Script=Hangul}/u) / em < 0.93, `${font}: Hangul at ${tallest(/\p{Script=Hangul}/u) / em}`);
      assert.ok(words.some((w) => w.text.normalize('NFC') === 'été'), `${font}: "été" in pieces`);
      const gapAfter = (text) => {
        const at = words.findIndex((w) => bare(w) === text);
        return words[at + 1].xMin - words[at].xMax;
      };
      for (const word of ['ठीक', '일곱']) {
        assert.ok(Math.abs(gapAfter(word) - gapAfter('see')) < 0.01, `${font}: the space after "${word}" is ${gapAfter(word)}, the book's ${gapAfter('see')}`);
      }
      const title = height(words.find((w) => w.text === 'Seoul'));
      const seoul = height(words.find((w) => bare(w) === '서울'));
      assert.ok(seoul / title < 0.93, `${font}: a Hangul title at ${seoul / title}`);
    }
  });
});

describe('print inputs', () => {
  const print = (inputs) => ({ volume: 2, volumes: 3, 'first-chapter': 4, from: '2024-03-17', to: '2024-05-31', ...inputs });
  const receiptBook = (t) => sampleVariant(t, (b) => (b.design = design({ receipt: true, receiptLines })));

  test('a middle volume: its days only, its chapters numbered on, no dedication or receipt, padded at the back', (t) => {
    const plain = pageTexts(compile(t, receiptBook(t), { inputs: print({}) })).map(bodyLines);
    const padded = pageTexts(compile(t, receiptBook(t), { inputs: print({ pad: 3 }) })).map(bodyLines);
    assert.deepEqual(padded.slice(0, -3), plain);
    assert.deepEqual(padded.slice(-3), [[], [], []]);

    assert.deepEqual(plain[0], ['Sam & Maya', 'A year of messages', 'Volume 2 of 3']);
    assert.deepEqual(plain[1], []);
    // The volume starts mid-March: no chapter opens there, and April is
    // the first chapter, numbered on from the volumes before.
    assert.deepEqual(plain[2].slice(0, 2), ['March 17, 2024', 'Sunday, March 17']);
    const openings = plain.filter((page) => /^Chapter \d+$/.test(page[0])).map((page) => page.slice(0, 2));
    assert.deepEqual(openings, [['Chapter 4', 'April'], ['Chapter 5', 'May']]);
    const text = plain.flat().join('\n');
    assert.doesNotMatch(text, /Saturday, March 16|Saturday, June 1|MESSAGES/);
    assert.match(text, /Friday, May 31/);
  });

  test('the first volume keeps the dedication; the last has the receipt, counting the whole book', (t) => {
    const first = pageTexts(compile(t, receiptBook(t), { inputs: print({ volume: 1, 'first-chapter': 1, from: '2024-01-01', to: '2024-03-16' }) })).map(lines);
    assert.deepEqual(first[0], ['Sam & Maya', 'A year of messages', 'Volume 1 of 3']);
    assert.deepEqual(first[2], sample.front.dedication);
    assert.ok(!first.flat().some((line) => line.startsWith('MESSAGES')));
    const last = pageTexts(compile(t, receiptBook(t), { inputs: print({ volume: 3, 'first-chapter': 6, from: '2024-06-01', to: '2024-12-31' }) })).map(bodyLines);
    assert.deepEqual(receipt(last.at(-1)).slice(1, 3), ['January 1, 2024 – December 31, 2024', `MESSAGES … ${(2004).toLocaleString('en-US')}`]);
    assert.deepEqual(last[2].slice(0, 2), ['Chapter 6', 'June']);
  });

  test('one volume given as the whole range typesets as the book does', (t) => {
    const whole = compile(t, sampleBook, { inputs: { volume: 1, volumes: 1, 'first-chapter': 1, from: '2024-01-01', to: '2024-12-31' } });
    assert.equal(pdfPages(whole), pdfPages(compile(t, sampleBook)));
  });

  test('the volume\'s days narrow the range; they do not widen it', (t) => {
    const book = sampleVariant(t, (b) => (b.edits = { range: { from: '2024-02-01', to: '2024-02-29' } }));
    const texts = pageTexts(compile(t, book, { inputs: { from: '2024-01-15', to: '2024-02-10' } })).map(lines);
    const days = texts.flat().filter((line) => /^\w+day, \w+ \d+$/.test(line));
    assert.equal(days[0], 'Thursday, February 1');
    assert.equal(days.at(-1), 'Friday, February 9');
    assert.equal(new Set(days).size, days.length);
  });

  test('malformed inputs stop with the input named', (t) => {
    const cases = [
      [{ volume: 'two' }, 'the input \\"volume\\" is \\"two\\"; it must be a whole number from 1'],
      [{ volume: 0 }, 'the input \\"volume\\" is \\"0\\"'],
      [{ volume: 3, volumes: 2 }, 'the input \\"volume\\" is 3 but \\"volumes\\" is 2'],
      [{ pad: -1 }, 'the input \\"pad\\" is \\"-1\\"'],
      [{ 'first-chapter': '1.5' }, 'the input \\"first-chapter\\" is \\"1.5\\"'],
      [{ from: '2024-3-1' }, 'the input \\"from\\" is \\"2024-3-1\\"; it must be a day'],
      [{ to: '2024-04-31' }, 'the input \\"to\\" is \\"2024-04-31\\"; it must be a day'],
      // Another script's figures.
      [{ from: '\u0662\u0660\u0662\u0664-\u0660\u0661-\u0660\u0661' }, 'the input \\"from\\" is'],
      [{ volume: '\u0662' }, 'the input \\"volume\\" is'],
    ];
    for (const [inputs, message] of cases) {
      const stderr = compileFailure(t, sampleBook, inputs);
      assert.ok(stderr.startsWith(`error: panicked with: "${message}`), `${JSON.stringify(inputs)}\n${stderr}`);
    }
  });
});

describe('malformed documents', () => {
  test('a missing "book" input stops with a sentence saying so', (t) => {
    const run = typst(['compile', '--root', '/', '--ignore-system-fonts', template, path.join(tempDir(t), 'x.pdf')]);
    assert.equal(run.status, 1);
    assert.match(run.stderr, /^error: panicked with: "the input \\"book\\" is missing/);
  });

  test('a document with a key missing or of the wrong type stops with the key named', (t) => {
    // typst shows the panic's text as a string literal, quotes escaped.
    const cases = [
      [(b) => delete b.edits, 'the document has no \\"edits\\"'],
      [(b) => delete b.front.title, 'front has no \\"title\\"'],
      [(b) => (b.people[1].me = 'no'), 'people[1].me is not true or false'],
      [(b) => (b.messages[7].at = 5), 'messages[7].at is not a string'],
      [(b) => (b.messages[7].at = 'yesterday'), 'messages[7].at is not a time'],
      [(b) => (b.messages[7].at = '2023-02-29T10:00:00'), 'messages[7].at is not a time'],
      [(b) => (b.messages[7].at = '2023-02-0\u00e910:00:00'), 'messages[7].at is not a time'],
      [(b) => delete b.messages[9].from, 'messages[9] has no \\"from\\"'],
      [(b) => (b.messages[3].media = 'photo'), 'messages[3].media is not an array of strings'],
      [(b) => (b.messages[3].text = 12), 'messages[3].text is not a string'],
      [(b) => (b.design = design({ font: 'comic' })), 'design.font is \\"comic\\"'],
      [(b) => (b.design = design({ layout: 'bubbles' })), 'design.layout is \\"bubbles\\"'],
      [(b) => (b.design = design({ chapters: 'week' })), 'design.chapters is \\"week\\"'],
      [(b) => (b.design = { font: 'pagella', chapters: 'month', cover: {} }), 'design has no \\"receipt\\"'],
      [(b) => (b.design = design({ receipt: true, receiptLines: [['a', 1]] })), 'design.receiptLines[0] is not an array of strings'],
      [(b) => (b.edits = { pins: [{ id: 'm00001', page: '3' }] }), 'edits.pins[0].page is not an integer'],
      [(b) => (b.edits = { hidden: 'm00001' }), 'edits.hidden is not an array'],
      [(b) => (b.edits = { words: ['fine', 3] }), 'edits.words[1] is not a string'],
      [(b) => (b.edits = { text: { m00001: null } }), 'edits.text.m00001 is not a string'],
    ];
    for (const [change, message] of cases) {
      const stderr = compileFailure(t, sampleVariant(t, change));
      const expected = `error: panicked with: "book document: ${message}`;
      assert.ok(stderr.startsWith(expected), `${expected}\n${stderr}`);
    }
  });

  test('a message whose clock does not read prints without its time; the book still typesets', (t) => {
    // Letters, and digits of another script, which once stopped the book,
    // and a letter of two bytes between the day and the clock.
    const clocks = ['Txx:yy:00', 'T\u0662\u0661:\u0662\u0660:00', 'T\u0968\u0967:20', '\u00e921:20:00'];
    const book = writeBook(t, bookDocument({
      messages: messages([['2024-03-09 21:14', SAM, 'on time'], ...clocks.map((_, i) => ['2024-03-09 21:20', MAYA, `no clock ${i}`])])
        .map((m, i) => (i === 0 ? m : { ...m, at: `2024-03-09${clocks[i - 1]}` })),
      design: design({ layout: 'chatroom' }),
    }));
    const text = pageTexts(compile(t, book)).join('\n');
    assert.match(text, /9:14 pm/);
    for (const i of clocks.keys()) assert.match(text, new RegExp(`maya: no clock ${i}`));
    assert.doesNotMatch(text, /xx|yy|9:20|[\u0660-\u0669\u0966-\u096f]/);
  });

  test('the layout query fails on a malformed document as the compile does', (t) => {
    const book = sampleVariant(t, (b) => delete b.people);
    const run = typst(['eval', '--root', '/', '--input', `book=${book}`, '1', '--in', template]);
    assert.equal(run.status, 1);
    assert.match(run.stderr, /book document: the document has no \\"people\\"/);
  });

  test('a document with no design, no messages and an empty dedication typesets its title page', (t) => {
    const book = writeBook(t, bookDocument());
    const texts = pageTexts(compile(t, book)).map(lines);
    assert.deepEqual(texts[0], ['Sam & Maya', 'A year of messages']);
    assert.deepEqual(layout(book), { days: [], pins: [], chapters: [] });
  });
});
