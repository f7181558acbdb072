// Hides the birth-date calculator's button once its calculation has returned.
function jsFunc2() {
  document.getElementById('btn2').hidden = true;
}
