// Year cycles, life stages and challenges.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, birthOutputs, STALE, cases as table, pick } from './harness.mjs';

const page = openPage();
const { window } = page;

test('year cycles from the life path number', () => {
  const cases = [
    ...table.birthDates.map(({ outputs }) => [Number(outputs.lifeRoad), 4, outputs.yearCycles]),
    // Fewer cells: the first is always "0-", the open cycle stands in the last one.
    [9, 2, ['0-27', '27-...', STALE, STALE]],
    [9, 1, ['0-27', STALE, STALE, STALE]],
  ];
  for (const [lifePath, count, cycles] of cases) {
    page.markStale();
    window.calculateLifeStages(lifePath, count);
    assert.deepEqual(birthOutputs(page).yearCycles, cycles, `${lifePath} ${count}`);
  }
});

test('life stages and challenges', () => {
  for (const { fields, outputs } of [...table.birthDates, ...table.lifeStages]) {
    const { date, month, year } = fields;
    const expected = { lifeRoad: outputs.lifeRoad, lifeStages: outputs.lifeStages, challenges: outputs.challenges };
    page.markStale();
    page.set({ date, month, year, interesting_year: '' });
    window.calculate();
    assert.deepEqual(pick(birthOutputs(page), expected), expected, `${date} ${month} ${year}`);
  }
});
