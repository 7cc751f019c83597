#!/usr/bin/env node
// The templates' fuzzer and the replay of what it found, on the staged tree
// ($QUORVEL_STAGE):
//
//   templates-fuzz.mjs fuzz SECONDS JOBS REGRESSIONS FINDINGS
//     typesets books of fresh seeds (texts.mjs) for SECONDS, JOBS runs at a
//     time; each failing book's seed and shortest failing texts are reported,
//     each text is kept in REGRESSIONS (the whole book, where no text fails
//     alone) and the whole book in FINDINGS, and the run fails.
//   templates-fuzz.mjs replay REGRESSIONS
//     typesets every kept text in the book of one text it failed in, every
//     way; fails when any still fails.
//   templates-fuzz.mjs seed SEED [INDEX]
//     typesets the book of one seed (in the look of book INDEX of a run, or
//     a look drawn from the seed), to see a reported failure again.

import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { typesetSeeds, failuresOfOne, workFolder, pool, lookOf, lookLine, describe, spelled, random, COVERS } from './texts.mjs';

/** A look drawn from a seed, for fresh seeds: any face, layout, receipt and cover. */
function drawnLook(seed) {
  return lookOf(random(seed ^ 0x5eed).int(12 * COVERS.length * 4));
}

/**
 * A kept text as a file: ASCII JSON, every other character escaped. Texts
 * that fail only together are kept with their whole book.
 */
function keep(folder, one) {
  const kept = one.book ? { book: one.book, look: one.look } : { where: one.where, text: one.text, look: one.look };
  const json = JSON.stringify(kept, null, 2)
    .replace(/[\u007f-\uffff]/g, (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`);
  const name = `${one.where ?? 'book'}-${crypto.createHash('sha256').update(json).digest('hex').slice(0, 12)}.json`;
  fs.mkdirSync(folder, { recursive: true });
  fs.writeFileSync(path.join(folder, name), `${json}\n`);
  return path.join(folder, name);
}

async function fuzz(seconds, jobs, regressions, findings) {
  const until = Date.now() + seconds * 1000;
  let books = 0;
  const failed = [];
  // Rounds of a few books for each run at a time, until the time is up.
  while (Date.now() < until && failed.length === 0) {
    const seeds = Array.from({ length: jobs * 2 }, () => {
      const seed = crypto.randomInt(2 ** 31);
      return { seed, look: drawnLook(seed) };
    });
    failed.push(...(await typesetSeeds(seeds, { jobs })));
    books += seeds.length;
  }
  console.log(`templates: ${books} books in ${seconds} s, ${failed.length} failed`);
  for (const failure of failed) {
    console.log(`\n${describe(failure)}`);
    fs.mkdirSync(findings, { recursive: true });
    fs.writeFileSync(path.join(findings, `seed-${failure.seed}.json`), JSON.stringify(failure.book));
    const kept = failure.found.length > 0 ? failure.found : [{ book: failure.book, look: failure.look }];
    for (const one of kept) console.log(`  kept in ${keep(regressions, one)}`);
  }
  if (failed.length > 0) {
    console.log(`\n(mend the templates: ctest replays every text kept in ${regressions}; the whole books are in ${findings})`);
  }
  return failed.length === 0;
}

async function replay(regressions) {
  const files = fs.existsSync(regressions) ? fs.readdirSync(regressions).filter((f) => f.endsWith('.json')).sort() : [];
  const work = workFolder();
  const limit = pool(4);
  try {
    const results = await Promise.all(files.map(async (file) => {
      const one = JSON.parse(fs.readFileSync(path.join(regressions, file), 'utf8'));
      const failures = await failuresOfOne(one, work.dir, work, limit);
      return { file, one, failures };
    }));
    for (const { file, one, failures } of results) {
      const verdict = failures.length === 0 ? 'ok' : 'FAILED';
      const what = one.book ? 'the book' : `the ${one.where} ${spelled(one.text)}`;
      console.log(`${verdict}  ${file}: ${what} (${lookLine(one.look)})`);
      for (const f of failures) console.log(`    ${f.step}: ${f.line}`);
    }
    console.log(`${results.length} texts replayed`);
    return results.every((r) => r.failures.length === 0);
  } finally {
    work.clean();
  }
}

async function one(seed, index) {
  const look = index === undefined ? drawnLook(seed) : lookOf(index);
  console.log(`seed ${seed}: ${lookLine(look)}`);
  const failed = await typesetSeeds([{ seed, look }], { jobs: 4 });
  for (const failure of failed) console.log(describe(failure));
  return failed.length === 0;
}

const [command, ...args] = process.argv.slice(2);
let ok;
if (command === 'fuzz' && args.length === 4) ok = await fuzz(Number(args[0]), Number(args[1]), args[2], args[3]);
else if (command === 'replay' && args.length === 1) ok = await replay(args[0]);
else if (command === 'seed' && args.length >= 1) ok = await one(Number(args[0]), args[1] === undefined ? undefined : Number(args[1]));
else {
  console.error('usage: templates-fuzz.mjs fuzz SECONDS JOBS REGRESSIONS FINDINGS | replay REGRESSIONS | seed SEED [INDEX]');
  process.exit(2);
}
process.exit(ok ? 0 : 1);
