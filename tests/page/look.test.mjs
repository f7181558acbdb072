// The page's look in headless chromium, with the web font refused: rules, boxes and what is drawn.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage } from './harness.mjs';

const FONT_URL = 'https://fonts.googleapis.com/css2?family=Roboto:wght@300&display=swap';
const WIDTHS = [650, 1000, 450];
const CYCLE_SPANS = ['life-etaps', 'year-cicle', 'quests'].flatMap((n) => [1, 2, 3, 4].map((i) => `#${n}-${i}`));
const SELECTORS = [
  'body', '.tab_02', '.tab_16', '.tab_20', '.tab_20_c', '.tab_25', '.tab_49', '.tab_49_bg', '.tab_49_nb',
  '.tab_49_nt', '.tab_49_c', '.tab_49_cnb', '.tab_50', '.tab_100', '.bottom', '#btn0, #btn1, #btn2',
  '#result_text, #result_sum', '#choose_alphabet', '#entered_text', '#date, #month, #year',
  CYCLE_SPANS.join(', '), '#interesting_year', '#sum, #lifeRoad', '.int_year, .int_value',
];

const views = new Map();
before(async () => {
  for (const width of WIDTHS) views.set(width, await openPage({ viewport: { width, height: 720 } }));
});
after(() => Promise.all([...views.values()].map((v) => v.close())));

// Each view, named by its width, for the checks that must hold at every window size.
async function eachWidth(t, check) {
  for (const [width, view] of views) await t.test(`${width} px wide`, () => check(view.page, width));
}

// Screenshot pixels of a page region as grey levels, read back through a canvas of the page itself.
async function greyLevels(page, clip) {
  const png = (await page.screenshot({ clip })).toString('base64');
  return page.evaluate(async (data) => {
    const img = new Image();
    img.src = `data:image/png;base64,${data}`;
    await img.decode();
    const canvas = Object.assign(document.createElement('canvas'), { width: img.width, height: img.height });
    const ctx = canvas.getContext('2d');
    ctx.drawImage(img, 0, 0);
    const rgba = ctx.getImageData(0, 0, img.width, img.height).data;
    const rows = [];
    for (let y = 0; y < img.height; y++) {
      const row = [];
      for (let x = 0; x < img.width; x++) {
        const i = (y * img.width + x) * 4;
        row.push(Math.round((rgba[i] + rgba[i + 1] + rgba[i + 2]) / 3));
      }
      rows.push(row);
    }
    return rows;
  }, png);
}

const rectOf = (page, selector) => page.$eval(selector, (el) => {
  const r = el.getBoundingClientRect();
  return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
});

test('the style sheet imports the font first, then holds the page rules in order, all in Roboto alone', async () => {
  const { page, requests } = views.get(650);
  const sheet = await page.evaluate(() => {
    const rules = [...document.styleSheets].find((s) => s.href?.endsWith('/styles.css')).cssRules;
    return {
      importHref: rules[0] instanceof CSSImportRule ? rules[0].href : null,
      selectors: [...rules].slice(1).map((r) => r.selectorText),
      families: [...rules].slice(1).map((r) => r.style.fontFamily).filter(Boolean),
    };
  });
  assert.equal(sheet.importHref, FONT_URL);
  assert.ok(requests.includes(FONT_URL), 'the font was asked for (and refused)');
  assert.deepEqual(sheet.selectors, SELECTORS);
  assert.ok(sheet.families.length > 0 && sheet.families.every((f) => f === 'Roboto'), sheet.families.join());

  const body = await page.$eval('body', (el) => {
    const s = getComputedStyle(el);
    return [s.backgroundImage.replace(/^.*\/assets\//, ''), s.backgroundRepeat, s.backgroundPosition,
      s.backgroundColor, s.fontFamily, s.fontSize];
  });
  assert.deepEqual(body, ['fons.png")', 'repeat', '0% 0%', 'rgba(0, 0, 0, 0)', 'Roboto', '16px']);
  assert.equal(await page.$eval('html', (el) => getComputedStyle(el).backgroundImage), 'none');
});

test('the ground shows the faint symbol tile over white', async (t) => {
  await eachWidth(t, async (page, width) => {
    // The empty paragraph between the matrix and the cycles shows nothing but the ground.
    const gap = await rectOf(page, 'body > table > tbody > tr > td > p');
    const levels = (await greyLevels(page, { x: 0, y: gap.top, width, height: gap.height })).flat();
    const darkest = Math.min(...levels);
    assert.ok(darkest >= 238 && darkest < 250, `darkest ground pixel ${darkest}: faint but present`);
    assert.ok(levels.filter((v) => v < 252).length > levels.length * 0.01, 'symbols spread over the ground');
  });
});

// framed: a 1px solid black border all round; align: the computed text alignment; share: width / table width;
// low: no height rule. The cycle cells get no share: their first column must hold the 150 px clear button.
const CELLS = [
  { what: 'matrix cell', selector: '#year-v0 .tab_16', framed: true, align: 'center', share: [0.15, 0.17] },
  { what: 'date cell', selector: '.tab_16:has(#date)', framed: true, align: 'center', share: [0.15, 0.17] },
  { what: 'label cell', selector: '.tab_49_nb:not(.tab_49_cnb)', framed: false, align: 'start', share: [0.47, 0.5] },
  { what: 'heading cell', selector: '.tab_49_nb.tab_49_cnb', framed: false, align: 'center' },
  { what: 'sum cell', selector: '.tab_49.tab_49_c', framed: true, align: 'center' },
  { what: 'personal year cell', selector: '.tab_25.int_year', framed: true, align: 'center', share: [0.23, 0.26] },
  { what: 'cycle label', selector: '.tab_20', framed: true, align: 'start' },
  { what: 'cycle value', selector: '.tab_20_c', framed: true, align: 'center' },
  { what: 'cycles heading', selector: '.tab_100', framed: false, align: 'start', share: [0.98, 1], low: true },
  { what: 'result cell', selector: '.tab_49_bg', framed: false, align: 'start' },
];

test('cells are framed or not, aligned and as wide as their classes say, at every width', async (t) => {
  await eachWidth(t, async (page) => {
    for (const cell of CELLS) {
      const got = await page.$eval(cell.selector, (el) => {
        const s = getComputedStyle(el);
        const sides = ['top', 'right', 'bottom', 'left'].map((side) =>
          [s.getPropertyValue(`border-${side}-style`), s.getPropertyValue(`border-${side}-width`), s.getPropertyValue(`border-${side}-color`)].join(' '));
        return {
          sides, align: s.textAlign, valign: s.verticalAlign, height: el.getBoundingClientRect().height,
          share: el.getBoundingClientRect().width / el.closest('table').getBoundingClientRect().width,
          background: [s.backgroundImage, s.backgroundColor],
        };
      });
      const border = cell.framed ? 'solid 1px rgb(0, 0, 0)' : 'none 0px rgb(0, 0, 0)';
      assert.deepEqual(got.sides, Array(4).fill(border), `${cell.what}: frame`);
      assert.equal(got.align, cell.align, `${cell.what}: text alignment`);
      assert.equal(got.valign, 'middle', `${cell.what}: vertically in the middle`);
      if (!cell.low) assert.ok(got.height >= 24, `${cell.what}: at least 24 px high`);
      assert.deepEqual(got.background, ['none', 'rgba(0, 0, 0, 0)'], `${cell.what}: no background of its own`);
      if (cell.share) {
        const [lo, hi] = cell.share;
        assert.ok(got.share >= lo && got.share <= hi, `${cell.what}: width share ${got.share.toFixed(3)}`);
      }
    }
    const spacerRow = await page.$eval('.tab_02', (el) => el.parentElement.getBoundingClientRect().height);
    assert.ok(spacerRow >= 26, `a row with a spacer cell is ${spacerRow} px high`);
  });
});

test('the three buttons are 150 by 24, unframed, at the left of their cells, at every width', async (t) => {
  await eachWidth(t, async (page) => {
    for (const id of ['btn1', 'btn2', 'btn0']) {
      const got = await page.$eval(`#${id}`, (el) => {
        const cell = el.closest('td'), c = cell.getBoundingClientRect(), b = el.getBoundingClientRect();
        const s = getComputedStyle(el);
        return {
          size: [b.width, b.height], border: s.borderTopStyle, cursor: s.cursor,
          fromLeft: b.left - c.left - parseFloat(getComputedStyle(cell).paddingLeft),
          cellFramed: getComputedStyle(cell).borderTopStyle !== 'none',
        };
      });
      assert.deepEqual(got, { size: [150, 24], border: 'none', cursor: 'pointer', fromLeft: 0, cellFramed: false }, id);
    }
  });
});

test('the selector fills its framed cell without frame or native look, with the arrow image at its right end', async (t) => {
  await eachWidth(t, async (page) => {
    await page.focus('#choose_alphabet');
    const got = await page.$eval('#choose_alphabet', (el) => {
      const s = getComputedStyle(el), cell = el.parentElement, cs = getComputedStyle(cell);
      const inner = cell.getBoundingClientRect().width - ['borderLeftWidth', 'borderRightWidth', 'paddingLeft', 'paddingRight']
        .reduce((sum, k) => sum + parseFloat(cs[k]), 0);
      return {
        focused: document.activeElement === el,
        image: s.backgroundImage.replace(/^.*\/assets\//, ''),
        placing: [s.backgroundPosition, s.backgroundRepeat, s.backgroundColor],
        bare: [s.appearance, s.borderTopStyle, s.borderRightStyle, s.outlineStyle, s.paddingLeft, s.cursor],
        fills: Math.abs(el.getBoundingClientRect().width - inner) < 0.01,
        cellFrame: cs.borderTopStyle,
      };
    });
    assert.deepEqual(got, {
      focused: true, image: 'b-down.png")', placing: ['100% 50%', 'no-repeat', 'rgba(255, 255, 255, 0.01)'],
      bare: ['none', 'none', 'none', 'none', '5px', 'pointer'], fills: true, cellFrame: 'solid',
    });

    // Its faint colour (there for WebKitGTK's sake) draws nothing: the ground shows through as with none.
    const box = await rectOf(page, '#choose_alphabet');
    const clip = { x: box.left, y: box.top, width: box.width, height: box.height };
    const drawn = await page.screenshot({ clip });
    await page.$eval('#choose_alphabet', (el) => { el.style.backgroundColor = 'transparent'; });
    const bare = await page.screenshot({ clip });
    await page.$eval('#choose_alphabet', (el) => { el.style.backgroundColor = ''; });
    assert.ok(drawn.equals(bare), 'the selector looks as it does without a colour of its own');

    // The chevron is drawn: a dark 12 by 8 mark, centred in height, just inside the right end.
    const strip = await greyLevels(page, { x: box.right - 20, y: box.top, width: 20, height: box.height });
    const dark = strip.flatMap((row, y) => row.flatMap((v, x) => (v < 96 ? [[x, y]] : [])));
    const xs = dark.map(([x]) => x), ys = dark.map(([, y]) => y);
    const [x0, x1, y0, y1] = [Math.min(...xs), Math.max(...xs), Math.min(...ys), Math.max(...ys)];
    assert.deepEqual([x1 - x0 + 1, y1 - y0 + 1], [12, 8], 'chevron size on screen');
    assert.ok(20 - 1 - x1 <= 3, `chevron ends ${20 - 1 - x1} px from the right`);
    assert.ok(Math.abs((y0 + y1 + 1) / 2 - box.height / 2) <= 1, 'chevron centred in height');
    await page.evaluate(() => document.activeElement.blur());
  });
});

test('the date fields draw no frame and no focus outline; the text field keeps its focus outline', async () => {
  const { page } = views.get(650);
  const FIELDS = [
    ['date', 'none', 'center'], ['month', 'none', 'center'], ['year', 'none', 'center'],
    ['interesting_year', 'none', 'center'], ['entered_text', 'shown', 'start'],
  ];
  for (const [id, outline, align] of FIELDS) {
    await page.focus(`#${id}`);
    const got = await page.$eval(`#${id}`, (el) => {
      const s = getComputedStyle(el);
      return {
        focused: document.activeElement === el,
        outline: s.outlineStyle === 'none' || parseFloat(s.outlineWidth) === 0 ? 'none' : 'shown',
        frame: s.borderTopStyle, align: s.textAlign, height: el.getBoundingClientRect().height,
        cellFrame: getComputedStyle(el.parentElement).borderTopStyle,
        share: el.getBoundingClientRect().width / el.parentElement.clientWidth,
      };
    });
    const { share, ...look } = got;
    assert.deepEqual(look, { focused: true, outline, frame: 'none', align, height: 26, cellFrame: 'solid' }, id);
    assert.ok(share > 0.95, `${id} fills its cell (${share.toFixed(3)})`);
  }
  await page.evaluate(() => document.activeElement.blur());
});

test('the result fields draw their own black frame on a transparent ground in unframed cells', async () => {
  const { page } = views.get(650);
  for (const id of ['result_text', 'result_sum']) {
    const got = await page.$eval(`#${id}`, (el) => {
      const s = getComputedStyle(el);
      return [s.borderTopStyle, s.borderTopWidth, s.borderTopColor, s.backgroundColor, s.backgroundImage,
        getComputedStyle(el.parentElement).borderTopStyle];
    });
    assert.deepEqual(got, ['solid', '1px', 'rgb(0, 0, 0)', 'rgba(0, 0, 0, 0)', 'none', 'none'], id);
  }
});

test('the emblem is 70 % of its column, centred, drawn 35 px below its place without moving anything', async (t) => {
  await eachWidth(t, async (page) => {
    const got = await page.evaluate(() => {
      const img = document.querySelector('img.bottom'), cell = img.parentElement;
      const cs = getComputedStyle(cell);
      const others = () => [...document.body.querySelectorAll('*')].filter((el) => el !== img)
        .map((el) => { const r = el.getBoundingClientRect(); return [r.left, r.top, r.width, r.height].join(); });
      const c = cell.getBoundingClientRect();
      const inner = {
        left: c.left + parseFloat(cs.borderLeftWidth) + parseFloat(cs.paddingLeft),
        width: c.width - ['borderLeftWidth', 'borderRightWidth', 'paddingLeft', 'paddingRight']
          .reduce((sum, k) => sum + parseFloat(cs[k]), 0),
        middle: c.top + c.height / 2,
      };
      const drawn = img.getBoundingClientRect(), layoutBefore = others();
      img.style.position = 'static';
      const placed = img.getBoundingClientRect(), layoutStatic = others();
      img.style.position = '';
      return {
        loaded: img.complete && img.naturalWidth > 0, rowSpan: cell.rowSpan,
        share: drawn.width / inner.width, ratio: drawn.width / drawn.height,
        leftGap: drawn.left - inner.left, rightGap: inner.left + inner.width - drawn.right,
        shift: [drawn.left - placed.left, drawn.top - placed.top],
        placeMiddle: placed.top + placed.height / 2 - inner.middle,
        unmoved: layoutBefore.every((r, i) => r === layoutStatic[i]),
      };
    });
    assert.ok(got.loaded, 'the emblem image loads');
    assert.equal(got.rowSpan, 5);
    assert.ok(Math.abs(got.share - 0.7) < 0.005, `width share ${got.share}`);
    assert.ok(Math.abs(got.ratio - 780 / 220) < 0.05, `proportions ${got.ratio}`);
    assert.ok(Math.abs(got.leftGap - got.rightGap) < 1, `centred across (${got.leftGap}, ${got.rightGap})`);
    assert.ok(Math.abs(got.placeMiddle) < 1, `its place is in the middle of the five rows (${got.placeMiddle})`);
    assert.deepEqual(got.shift, [0, 35], 'drawn 35 px lower');
    assert.ok(got.unmoved, 'the shift moves nothing else');
  });
});
