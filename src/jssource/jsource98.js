// Hides the letter calculator's button once its calculation has returned.
function jsFunc1() {
  document.getElementById('btn1').hidden = true;
}
