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

// The number of character c (upper-cased: upper) in the table, or 0 when it has none.
// c itself is looked up too, for "ß", whose upper case "SS" stands in no group.
function letter_value(table, c, upper) {
  for (var k = 1; k <= 9; k++) {
    var group = table[k - 1];
    if (group.indexOf(upper) !== -1 || group.indexOf(c) !== -1 || value_array_number[k - 1] === upper) {
      return k;
    }
  }
  return 0;
}

function check_sum() {
  var tables = [value_array_latvian, value_array_latin, value_array_vacu, value_array_zviedru,
    value_array_krievu, value_array_polu, value_array_spanu];
  var table = tables[$("#choose_alphabet").val() - 1];
  var text = $("#entered_text").val();
  var digits = "", kept = "", total = 0;
  // One UTF-16 code unit at a time: a character outside the BMP is two units, and both are dropped.
  for (var i = 0; i < text.length; i++) {
    var c = text.charAt(i);
    var upper = c.toUpperCase();
    if (upper === " " || upper === "0") {
      digits += " ";
      kept += c;
      continue;
    }
    var k = letter_value(table, c, upper);
    if (k > 0) {
      digits += k;
      kept += c;
      total += k;
    }
  }
  $("#result_text").val(digits);
  $("#entered_text").val(kept);
  $("#result_sum").val(total + " = " + return_sum(total));
}
