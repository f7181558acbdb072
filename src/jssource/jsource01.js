// The letter calculator: every character of the typed text gets its number under the chosen alphabet.

// Group k holds the letters worth k: positions k, k + 9, k + 18 and k + 27 of the alphabet.
var value_array_latvian = ["AGĻT", "ĀĢMU", "BHNŪ", "CIŅV", "ČĪOZ", "DJPŽ", "EKR", "ĒĶS", "FLŠ"];
var value_array_latin = ["AJS", "BKT", "CLU", "DMV", "ENW", "FOX", "GPY", "HQZ", "IR"];
var value_array_vacu = ["AJSÖ", "BKTÜ", "CLUß", "DMV", "ENW", "FOX", "GPY", "HQZ", "IRÄ"];
var value_array_zviedru = ["AJSÄ", "BKTÖ", "CLU", "DMV", "ENW", "FOX", "GPY", "HQZ", "IRÅ"];
var value_array_krievu = ["АИСЪ", "БЙТЫ", "ВКУЬ", "ГЛФЭ", "ДМХЮ", "ЕНЦЯ", "ЁОЧ", "ЖПШ", "ЗРЩ"];
var value_array_polu = ["AGŃW", "ĄHOY", "BIÓZ", "CJPŹ", "ĆKRŻ", "DLS", "EŁŚ", "ĘMT", "FNU"];
var value_array_spanu = ["AJR", "BKS", "CLT", "DMU", "ENV", "FÑW", "GOX", "HPY", "IQZ"];
// The digits 1 to 9 count their own value under every alphabet.
var value_array_number = ["1", "2", "3", "4", "5", "6", "7", "8", "9"];

// The digit sums of a total down to one digit: 99 gives "18 = 9", 8 gives 8.
function return_sum(total) {
  var sum = countNumbers(String(total));
  if (isNaN(sum)) throw reductionError(String(total));
  return String(sum).length === 1 ? sum : sum + " = " + return_sum(sum);
}

// What character c adds to the digit string: its number "1" to "9", a blank for a blank or "0",
// or "" when it has no number. c itself is looked up too, for "ß", whose upper case "SS" stands in
// no group.
function letter_digit(table, c) {
  var upper = c.toUpperCase();
  if (upper === " " || upper === "0") return " ";
  for (var k = 1; k <= 9; k++) {
    var group = table[k - 1];
    if (group.indexOf(upper) !== -1 || group.indexOf(c) !== -1 || value_array_number[k - 1] === upper) {
      return String(k);
    }
  }
  return "";
}

function check_sum() {
  var tables = [value_array_latvian, value_array_latin, value_array_vacu, value_array_zviedru,
    value_array_krievu, value_array_polu, value_array_spanu];
  var table = tables[$("#choose_alphabet").val() - 1];
  var text = $("#entered_text").val();
  var digits = [], kept = "", keptFrom = 0, total = 0;
  // Each distinct character is looked up once (by its code, which costs no string), and the kept
  // input is copied in runs, not character by character: a long text costs little more than a copy.
  var known = new Map();
  // One UTF-16 code unit at a time: a character outside the BMP is two units, and both are dropped.
  for (var i = 0; i < text.length; i++) {
    var code = text.charCodeAt(i);
    var digit = known.get(code);
    if (digit === undefined) {
      digit = letter_digit(table, text.charAt(i));
      known.set(code, digit);
    }
    if (digit === "") {
      kept += text.slice(keptFrom, i);
      keptFrom = i + 1;
    } else {
      digits.push(digit);
      if (digit !== " ") total += Number(digit);
    }
  }
  kept += text.slice(keptFrom);
  $("#result_text").val(digits.join(""));
  $("#entered_text").val(kept);
  $("#result_sum").val(total + " = " + return_sum(total));
}
