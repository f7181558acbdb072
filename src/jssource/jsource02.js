// The birth-date calculator, and the digit arithmetic that both calculators share.

// Raised when a text holding more than the digits 0 to 9 is to be reduced: its digit sum is
// not a number, and "NaN" would never shrink to one digit, so the calculation stops here.
function reductionError(text) {
  var shown = text.length > 40 ? text.slice(0, 40) + "…" : text;
  var error = new Error('cannot reduce "' + shown + '" to one digit: it holds more than the digits 0 to 9');
  error.name = "ReductionError";
  return error;
}

// What a display element shows for a value: a text as it is, a number as its decimal text,
// nothing for not-a-number.
function displayText(value) {
  return typeof value === "number" && isNaN(value) ? "" : String(value);
}

// The digit sum of a text; not-a-number once any character is not one of "0" to "9".
function countNumbers(text) {
  text = String(text);
  var sum = 0;
  for (var i = 0; i < text.length; i++) {
    var digit = text.charCodeAt(i) - 48;
    if (!(digit >= 0 && digit <= 9)) return NaN;
    sum += digit;
  }
  return sum;
}

// The digit sum repeated until its decimal text is one character long: "1985" gives 5.
function countNumbersRecursive(text) {
  var n = countNumbers(text);
  if (isNaN(n)) throw reductionError(String(text));
  while (String(n).length > 1) n = countNumbers(String(n));
  return n;
}

// Whether the standard conversion reads the text as a number ('Infinity' and blanks pass);
// the empty text fails.
function isNumeric(text) {
  text = String(text);
  return text !== "" && !isNaN(Number(text));
}

// p1 to p4 written one after the other, each left out when it is 0 or not-a-number.
function calculateNumbersFromDate() {
  var day = $("#date").val(), month = $("#month").val(), year = $("#year").val();
  var firstNumber = 0;
  for (var i = 0; i < day.length && firstNumber === 0; i++) {
    var digit = countNumbers(day.charAt(i));
    if (digit > 0) firstNumber = digit;
  }
  var p1 = countNumbers(day) + countNumbers(month) + countNumbers(year);
  var p2 = countNumbers(String(p1));
  var p3 = p1 - 2 * firstNumber;
  var p4 = countNumbers(String(p3));
  var text = "";
  [p1, p2, p3, p4].forEach(function (p) {
    if (p) text += String(p);
  });
  return text;
}

// The life path number; throws, before writing it, when a birth field holds more than digits.
function sumPersonData() {
  var day = countNumbersRecursive($("#date").val());
  var month = countNumbersRecursive($("#month").val());
  var year = countNumbersRecursive($("#year").val());
  var lifePath = countNumbersRecursive(String(day + month + year));
  $("#lifeRoad").text(displayText(lifePath));
  return lifePath;
}

// The personal year of the year of interest: 0 to 9, or "" when there is none.
function calculateNumberForWantedYear() {
  // No radix: a "0x" text is read as hexadecimal, a leading zero as decimal.
  var day = parseInt($("#date").val());
  var month = parseInt($("#month").val());
  var year = parseInt($("#interesting_year").val());
  if (!day || !month || !year) return "";
  var sum = day + month + year;
  // Only a run of digits reduces to one digit. A negative sum, one of 1e21 or more (exponent
  // form), an infinite or an undefined one has no personal year, like a day, month or year of 0.
  if (!/^[0-9]+$/.test(String(sum))) return "";
  return countNumbersRecursive(String(sum));
}

// The nine matrix texts, keyed by the digits 1 to 9: each digit as often as it occurs in the
// birth fields and in the birth data numbers that `sum` shows.
function calculateNumberCount() {
  var text = $("#date").val() + $("#month").val() + $("#year").val() + $("#sum").text();
  var cells = {};
  for (var digit = 1; digit <= 9; digit++) cells[digit] = "";
  for (var i = 0; i < text.length; i++) {
    var c = text.charAt(i);
    if (c >= "1" && c <= "9") cells[c] += c;
  }
  return cells;
}

// Year cycles: "0-" up to 36 - L, then cycles of nine years, the last one open.
function calculateLifeStages(personDataSum, stageCount) {
  var end = 36 - personDataSum;
  $("#year-cicle-1").text("0-" + end);
  for (var i = 2; i <= stageCount; i++) {
    var text = i === stageCount ? end + "-..." : end + "-" + (end + 9);
    $("#year-cicle-" + i).text(text);
    end += 9;
  }
}

function calculateLifeEtaps() {
  var day = countNumbersRecursive($("#date").val());
  var month = countNumbersRecursive($("#month").val());
  var year = countNumbersRecursive($("#year").val());
  var first = countNumbersRecursive(String(month + day));
  var second = countNumbersRecursive(String(day + year));
  $("#life-etaps-1").text(displayText(first));
  $("#life-etaps-2").text(displayText(second));
  $("#life-etaps-3").text(displayText(countNumbersRecursive(String(first + second))));
  $("#life-etaps-4").text(displayText(countNumbersRecursive(String(month + year))));
}

function calculateQuests() {
  var day = countNumbersRecursive($("#date").val());
  var month = countNumbersRecursive($("#month").val());
  var year = countNumbersRecursive($("#year").val());
  var first = Math.abs(month - day);
  var second = Math.abs(day - year);
  $("#quests-1").text(displayText(first));
  $("#quests-2").text(displayText(second));
  $("#quests-3").text(displayText(Math.abs(first - second)));
  $("#quests-4").text(displayText(Math.abs(month - year)));
}

// The three personal-year rows: the year of interest as typed, then the next two years, with
// values running on from 9 to 1. The next years count on from the integer value as a number,
// so a year of 1e21 or more is not read back from its exponent text ('1e+21' would give 1).
function writePersonalYears(typedYear, value) {
  var year = parseInt(typedYear);
  var number = value === "" ? NaN : value;
  $("#year-v0 .int_year").text(typedYear);
  $("#year-v0 .int_value").text(displayText(number));
  for (var row = 1; row <= 2; row++) {
    if (number === 9) number = 0;
    number += 1;
    year += 1;
    $("#year-v" + row + " .int_year").text(displayText(year));
    $("#year-v" + row + " .int_value").text(displayText(number));
  }
}

function calculate() {
  var day = $("#date").val(), month = $("#month").val(), year = $("#year").val();
  var birthFieldsNumeric = isNumeric(day) && isNumeric(month) && isNumeric(year);
  if (birthFieldsNumeric) {
    $("#sum").text(calculateNumbersFromDate());
    var lifePath = sumPersonData();
    calculateLifeStages(lifePath, 4);
    calculateLifeEtaps();
    calculateQuests();
  }
  var wantedYear = $("#interesting_year").val();
  if (birthFieldsNumeric && isNumeric(wantedYear)) {
    writePersonalYears(wantedYear, calculateNumberForWantedYear());
    var matrix = calculateNumberCount();
    for (var digit = 1; digit <= 9; digit++) $("#num-v" + digit).text(matrix[digit]);
  }
}
