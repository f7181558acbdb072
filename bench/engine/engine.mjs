// Times the engine where users run it, in a real page under V8: check_sum on long texts and
// calculate called many times, printed as a small table. A measurement, not a test.
// Run from the project root: node bench/engine/engine.mjs
import { launchChromium } from '../../tests/chromium.mjs';
import { pageMarkup, scriptFiles } from '../../tests/engine/harness.mjs';

const lengths = [10_000, 100_000, 1_000_000];
const calculateCalls = 10_000;
const repeats = 5;

const browser = await launchChromium();
try {
  const page = await browser.newPage();
  await page.route('**/*', (route) => route.abort());
  await page.setContent(pageMarkup());
  for (const file of scriptFiles) await page.addScriptTag({ path: file });

  const figures = await page.evaluate(({ lengths, calculateCalls, repeats }) => {
    const median = (times) => times.sort((a, b) => a - b)[Math.floor(times.length / 2)];
    // Letters of several groups, blanks, zeros, digits and characters that are dropped.
    const sample = 'Anna Ozola, Jānis Bērziņš 2024-07-15! Ķēniņš ŽŪĻ Ꮚ ﬂ 😀 ';
    const letters = lengths.map((length) => {
      const text = sample.repeat(Math.ceil(length / sample.length)).slice(0, length);
      const times = [];
      for (let run = 0; run <= repeats; run++) {
        $('#choose_alphabet').val('1');
        $('#entered_text').val(text);
        const start = performance.now();
        check_sum();
        const time = performance.now() - start;
        if (run > 0) times.push(time); // the first run warms up
      }
      return { length, ms: median(times), digits: $('#result_text').val().length };
    });

    $('#date').val('15');
    $('#month').val('07');
    $('#year').val('1985');
    $('#interesting_year').val('2025');
    const times = [];
    for (let run = 0; run <= repeats; run++) {
      const start = performance.now();
      for (let i = 0; i < calculateCalls; i++) calculate();
      if (run > 0) times.push(performance.now() - start);
    }
    return { letters, calculate: median(times), sum: $('#sum').text() };
  }, { lengths, calculateCalls, repeats });

  console.log(`Chromium ${browser.version()}, median of ${repeats} runs after one warm-up\n`);
  console.log('check_sum      chars         ms   ms per 1000 chars');
  for (const { length, ms } of figures.letters) {
    console.log(`${String(length).padStart(16)} ${ms.toFixed(2).padStart(10)} ${(ms / length * 1000).toFixed(4).padStart(19)}`);
  }
  const perCall = (figures.calculate / calculateCalls) * 1000;
  console.log(`\ncalculate x${calculateCalls}: ${figures.calculate.toFixed(1)} ms in all, ${perCall.toFixed(1)} µs per call`);
} finally {
  await browser.close();
}
