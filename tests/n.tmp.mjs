import { openPage } from '/work/main/tests/page/harness.mjs';
const v = await openPage();
await v.page.fill('#entered_text', 'Anna Ozola'); await v.page.press('#entered_text', 'Enter');
console.log(await v.page.locator('#result_text').evaluate(e=>e.value));
const snap = await v.page.accessibility?.snapshot?.();
console.log(await v.page.locator('body').ariaSnapshot());
await v.close();
