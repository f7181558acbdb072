// Offline: neither CDN copy arrived, so load the copy embedded in the program (same digest).
window.jQuery || document.write('<script src="vendor/jquery-3.7.1.min.js" integrity="sha256-/JqT3SQfawRcv/BIHPThkBvs0OEvtFFmqPF/lYI/Cxo=" crossorigin="anonymous"><\/script>');
