// Year cycles, life stages and challenges.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, birthOutputs, STALE } from './harness.mjs';

const page = openPage();
const { window } = page;

test('year cycles from the life path number', () => {
  const cases = [
    [9, 4, ['0-27', '27-36', '36-45', '45-...']],
    [8, 4, ['0-28', '28-37', '37-46', '46-...']],
    [3, 4, ['0-33', '33-42', '42-51', '51-...']],
    [0, 4, ['0-36', '36-45', '45-54', '54-...']],
    // Fewer cells: the first is always "0-", the open cycle stands in the last one.
    [9, 2, ['0-27', '27-...', STALE, STALE]],
    [9, 1, ['0-27', STALE, STALE, STALE]],
  ];
  for (const [lifePath, count, cycles] of cases) {
    page.markStale();
    window.calculateLifeStages(lifePath, count);
    assert.deepEqual(birthOutputs(page).cycles, cycles, `${lifePath} ${count}`);
  }
});

test('life stages and challenges', () => {
  const cases = [
    [['15', '07', '1985'], '9', ['4', '2', '6', '3'], ['1', '1', '0', '2']],
    [['29', '02', '1988'], '3', ['4', '1', '5', '1'], ['0', '6', '6', '6']],
    [['31', '12', '1999'], '8', ['7', '5', '3', '4'], ['1', '3', '2', '2']],
    [['9', '1', '2000'], '3', ['1', '2', '3', '3'], ['8', '7', '1', '1']],
    [['0', '0', '0'], '0', ['0', '0', '0', '0'], ['0', '0', '0', '0']],
    // A sum of 10 gives 1 and of 18 gives 9; a challenge of 9 needs a field of zeros against a 9.
    [['19', '9', '9'], '1', ['1', '1', '2', '9'], ['8', '8', '0', '0']],
    [['0', '9', '0'], '9', ['9', '0', '9', '9'], ['9', '0', '9', '9']],
    [['9', '0', '9'], '9', ['9', '9', '9', '9'], ['9', '0', '9', '9']],
  ];
  for (const [[date, month, year], lifeRoad, stages, quests] of cases) {
    page.markStale();
    page.set({ date, month, year, interesting_year: '' });
    window.calculate();
    const o = birthOutputs(page);
    assert.deepEqual([o.lifeRoad, o.stages, o.quests], [lifeRoad, stages, quests], `${date} ${month} ${year}`);
  }
});
